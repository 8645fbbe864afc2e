// For the player tests: a fresh console, media layer and launcher state, keys fed as the program
// asks for them, and keys pressed during the CD player's position line.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "console/testing.h"
#include "console/tlcrt.h"
#include "fixtures/media_fixtures.h"
#include "launcher/media.h"
#include "launcher/media_testing.h"
#include "launcher/sonateca.h"
#include "platform/mci/mci.h"
#include "platform/mci/mci_testing.h"
#include "platform/pump/pump_sources.h"
#include "support/key_feeder.h"

namespace player_test {

struct ProgramEnded {
    int code;
};
[[noreturn]] inline void throwProgramEnded(int code) {
    throw ProgramEnded{code};
}

inline std::string mciText(const std::string& command) {
    char reply[512] = "";
    platform::mciSendString(command.c_str(), reply, sizeof reply);
    return reply;
}

// Presses the next key of its list while the position line runs (no one waits for a key
// then), once that line has been written `lines` more times.
class DisplayKeys : public platform::PumpSource {
  public:
    explicit DisplayKeys(int lines = 3) : lines_(lines) { platform::addPumpSource(this); }
    ~DisplayKeys() override { platform::removePumpSource(this); }
    void add(SDL_Scancode key) { keys_.push_back(key); }
    int msUntilDue() override {
        if (TlCrt::testing::waiting() || TlCrt::keyCount() > 0) return -1;
        return positions() >= seen_ + due() ? 0 : 5;
    }
    void service() override {
        if (positions() < seen_ + due()) return;
        seen_ = positions();
        if (keys_.empty()) {
            // A line nobody ends would run for ever: Esc, and the test is told.
            ranOut_ = true;
            TlCrt::testing::pressKey(SDL_SCANCODE_ESCAPE);
            return;
        }
        TlCrt::testing::pressKey(keys_.front());
        keys_.pop_front();
    }
    bool done() const { return keys_.empty(); }
    bool ranOut() const { return ranOut_; }

  private:
    static int positions() {
        const auto& sent = SonaTeca::testing::sentMci();
        return static_cast<int>(std::count(sent.begin(), sent.end(), "status unidcd position"));
    }
    int due() const { return keys_.empty() ? 50 : lines_; }

    std::deque<SDL_Scancode> keys_;
    bool ranOut_ = false;
    int lines_;
    int seen_ = 0;
};

class LauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        setenv("TELUVA_WINDIR", dir.path().c_str(), 1);
        TlCrt::testing::reset();
        TlCrt::testing::setExitHandler(throwProgramEnded);
        // Tall enough that nothing a test looks for scrolls away.
        TlCrt::screenRows = 60;
        platform::mci_testing::reset();
        platform::mci_testing::setMediaOptions(
            "ao=null;audio-buffer=0;ao-null-buffer=0.02;vo=null");
        SonaTeca::testing::recordMci(true);
        SonaTeca::menuChoice = 'A';
        SonaTeca::currentFile.clear();
        SonaTeca::deviceOpen = false;
    }
    void TearDown() override {
        SonaTeca::testing::recordMci(false);
        platform::mci_testing::reset();
        TlCrt::testing::reset();
        unsetenv("TELUVA_WINDIR");
    }
    // The screen as lines, blanks at the ends removed.
    static std::vector<std::string> screen() {
        std::vector<std::string> lines;
        const uint8_t* chars = TlCrt::screenChars();
        for (int r = 0; chars != nullptr && r < TlCrt::screenRows; ++r) {
            std::string line(reinterpret_cast<const char*>(chars + r * TlCrt::screenColumns),
                             static_cast<size_t>(TlCrt::screenColumns));
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(line);
        }
        return lines;
    }
    static bool onScreen(const std::string& text) {
        for (const auto& line : screen())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    static bool sent(const std::string& command) {
        const auto& log = SonaTeca::testing::sentMci();
        return std::find(log.begin(), log.end(), command) != log.end();
    }
    // The commands sent from the first one equal to `from` on.
    static std::vector<std::string> sentAfter(const std::string& from) {
        const auto& log = SonaTeca::testing::sentMci();
        auto it = std::find(log.begin(), log.end(), from);
        return {it, log.end()};
    }

    fixtures::TempDir dir;
};

}  // namespace player_test
