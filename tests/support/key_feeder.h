// For tests: keys typed one at a time, each only when the program waits for a key with an empty
// queue, so that no key is typed ahead (a beep would throw it away). Keys are written as words:
// "Esc Enter Tab Bksp Space Left Right Up Down Home End PgUp PgDn Ins Del F1 .. F12", with the
// prefixes "^" (Ctrl), "+" (Shift) and "@" (Alt) in any order; any other word is typed character by
// character (UTF-8), each as a key press of its own. With prefixes, a letter or digit is a key.
#pragma once

#include <SDL.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "console/testing.h"
#include "console/tlcrt.h"
#include "platform/pump/pump_sources.h"

namespace key_feeder {

class KeyFeeder : public platform::PumpSource {
public:
    explicit KeyFeeder(const std::string& keys = "") {
        platform::addPumpSource(this);
        add(keys);
    }
    ~KeyFeeder() override { platform::removePumpSource(this); }

    void add(const std::string& keys) {
        std::istringstream words(keys);
        std::string w;
        while (words >> w) addWord(w);
    }
    // Something the test does at that point instead of a key (it may press keys itself).
    void then(std::function<void()> step) { steps_.push_back(std::move(step)); }
    // No key until ready() holds, looked at each time the program waits for one, or until the
    // bound has passed since the first look: for what the program does on its own meanwhile.
    void when(std::function<bool()> ready,
              std::chrono::milliseconds bound = std::chrono::seconds(30)) {
        steps_.push_back(lookFor(std::move(ready), bound, std::make_shared<Until>()));
    }
    bool done() const { return steps_.empty(); }
    // The program asked for a key after the last one: it was given Esc.
    bool ranOut() const { return ranOut_; }

    int msUntilDue() override {
        if (!TlCrt::testing::waiting() || TlCrt::keyCount() > 0) {
            pendingPolls_ = 0;
            return -1;
        }
        // A key just fed may not have reached the queue yet; one that makes no byte never does.
        if (pendingPolls_ > 0 && --pendingPolls_ > 0) return 1;
        return 0;
    }
    void service() override {
        pendingPolls_ = 50;
        if (steps_.empty()) {
            ranOut_ = true;
            TlCrt::testing::pressKey(SDL_SCANCODE_ESCAPE);
            return;
        }
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }

private:
    using Until = std::optional<std::chrono::steady_clock::time_point>;
    std::function<void()> lookFor(std::function<bool()> ready, std::chrono::milliseconds bound,
                                  std::shared_ptr<Until> until) {
        return [this, ready, bound, until] {
            const auto now = std::chrono::steady_clock::now();
            if (!*until) *until = now + bound;
            if (!ready() && now < **until) steps_.push_front(lookFor(ready, bound, until));
        };
    }

    void addWord(std::string w) {
        uint16_t mod = KMOD_NONE;
        while (w.size() > 1 && (w[0] == '^' || w[0] == '+' || w[0] == '@')) {
            mod |= w[0] == '^' ? KMOD_LCTRL : w[0] == '+' ? KMOD_LSHIFT : KMOD_LALT;
            w.erase(0, 1);
        }
        static const std::map<std::string, SDL_Scancode> named = {
            {"Esc", SDL_SCANCODE_ESCAPE}, {"Enter", SDL_SCANCODE_RETURN},
            {"Tab", SDL_SCANCODE_TAB},    {"Bksp", SDL_SCANCODE_BACKSPACE},
            {"Space", SDL_SCANCODE_SPACE}, {"Left", SDL_SCANCODE_LEFT},
            {"Right", SDL_SCANCODE_RIGHT}, {"Up", SDL_SCANCODE_UP},
            {"Down", SDL_SCANCODE_DOWN},  {"Home", SDL_SCANCODE_HOME},
            {"End", SDL_SCANCODE_END},    {"PgUp", SDL_SCANCODE_PAGEUP},
            {"PgDn", SDL_SCANCODE_PAGEDOWN}, {"Ins", SDL_SCANCODE_INSERT},
            {"Del", SDL_SCANCODE_DELETE}, {"F1", SDL_SCANCODE_F1},
            {"F2", SDL_SCANCODE_F2},      {"F3", SDL_SCANCODE_F3},
            {"F4", SDL_SCANCODE_F4},      {"F5", SDL_SCANCODE_F5},
            {"F6", SDL_SCANCODE_F6},      {"F7", SDL_SCANCODE_F7},
            {"F8", SDL_SCANCODE_F8},      {"F9", SDL_SCANCODE_F9},
            {"F10", SDL_SCANCODE_F10},    {"F11", SDL_SCANCODE_F11},
            {"F12", SDL_SCANCODE_F12}};
        auto it = named.find(w);
        if (it != named.end()) {
            SDL_Scancode sc = it->second;
            steps_.push_back([sc, mod] { TlCrt::testing::pressKey(sc, mod); });
            return;
        }
        if (mod != KMOD_NONE && w.size() == 1) {
            char c = w[0];
            SDL_Scancode sc = c >= 'a' && c <= 'z'   ? SDL_Scancode(SDL_SCANCODE_A + (c - 'a'))
                              : c == '0'             ? SDL_SCANCODE_0
                              : c >= '1' && c <= '9' ? SDL_Scancode(SDL_SCANCODE_1 + (c - '1'))
                                                     : SDL_SCANCODE_UNKNOWN;
            steps_.push_back([sc, mod] { TlCrt::testing::pressKey(sc, mod); });
            return;
        }
        for (size_t i = 0; i < w.size();) {
            auto b = static_cast<unsigned char>(w[i]);
            size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
            std::string ch = w.substr(i, len);
            i += len;
            steps_.push_back([ch] { TlCrt::testing::typeText(ch); });
        }
    }

    std::deque<std::function<void()>> steps_;
    bool ranOut_ = false;
    int pendingPolls_ = 0;
};

}  // namespace key_feeder
