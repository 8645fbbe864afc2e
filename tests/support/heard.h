// For tests: what the user hears, in order. The SDL disk driver writes into a named pipe that a
// thread of the test drains, so that every sound is kept although the wave device is opened anew
// for each one. Each recorded file made here holds one sample value of its own, so a run of that
// value names the file; the beep and the click are found by their samples; text handed to the
// (counterfeit) external engine is written down in its place among the sounds.
//
// Names heard: a letter is its character ("a"), a message its code ("_DEL"), a dial tone
// "dtmf:5", the signals "beep" and "click", engine text "say:" and the text.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engines/bridge.h"
#include "engines/tlsapi.h"
#include "engines/tlsapi_testing.h"
#include "platform/waveout/waveout_testing.h"
#include "speech/messages_testing.h"
#include "speech/tlwin.h"
#include "support/sound_capture.h"

namespace heard {

using Names = std::vector<std::string>;

class Ear;
inline Ear* current = nullptr;

class Ear {
  public:
    Ear() {
        char pattern[] = "/tmp/sonateca-heard-XXXXXX";
        dir_ = mkdtemp(pattern);
        const std::string pipe = (dir_ / "capture.raw").string();
        mkfifo(pipe.c_str(), 0600);
        fd_ = open(pipe.c_str(), O_RDWR | O_NONBLOCK);  // never blocks SDL's open, never ends
        fileBuffer_ = sound_test::fileBufferOf(pipe);
        // The device may still write its last chunk after this has gone.
        signal(SIGPIPE, SIG_IGN);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        reader_ = std::thread([this] { drain(); });
        for (const char* sub : {"msg", "common", "letters"})
            std::filesystem::create_directory(dir_ / sub);
        for (int v = 1; v < 256; ++v)
            if ((v < 128 && v % 16 != 0) || v >= 188) free_.push_back(static_cast<uint8_t>(v));
        // A device kept open from before would still write where it was told then.
        platform::waveout_testing::closeIdleDevice();
        current = this;
    }
    ~Ear() {
        platform::waveout_testing::closeIdleDevice();
        current = nullptr;
        stop_ = true;
        reader_.join();
        close(fd_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::filesystem::path& dir() const { return dir_; }
    std::string folder(const char* sub) const { return (dir_ / sub).string() + "/"; }

    // The folders of the speech front end point here (call after resetting it).
    void useFolders() {
        tlwin::messageFolder = folder("msg");
        tlwin::commonMessageFolder = folder("common");
        tlwin::letterFolder = folder("letters");
    }
    // Engine text is heard as "say:..."; the engine answers that it is never busy.
    void useEngine() {
        tlsapi::testing::setBridge(tlsapi::EngineFamily::Sapi5, engineBridge());
        tlsapi::engineKind = 5;
        tlwin::externalEngineActive = true;
    }

    // Recorded letters for each character of a Windows-1252 text.
    void letters(const std::string& chars) {
        for (char c : chars) {
            const uint8_t b = static_cast<uint8_t>(c);
            record("letters/_" + std::to_string(b) + ".wav", std::string(1, c));
        }
    }
    void messages(const std::vector<std::string>& codes) {
        for (const std::string& code : codes)
            record((code[0] == '_' ? "common/" : "msg/") + code + ".wav", code);
    }
    // Recorded words in the letter folder, where the number words are: heard by their codes.
    void words(const std::vector<std::string>& codes) {
        for (const std::string& code : codes) record("letters/" + code + ".wav", code);
    }
    void dialTones(const std::string& chars) {
        for (char c : chars)
            record(std::string("letters/dtmf_") + c + ".wav", std::string("dtmf:") + c);
    }

    // Everything heard since the last call.
    Names take() {
        collect();
        Names out;
        out.swap(names_);
        return out;
    }

  private:
    void record(const std::string& relative, const std::string& name) {
        if (free_.empty()) return;
        const uint8_t v = free_.back();
        free_.pop_back();
        byValue_[v] = name;
        sound_test::Bytes image(tlwin::kWaveHeaderSize + kSamples, v);
        tlwin::makeWaveHeader(image.data(), kSamples, 11025, 8, 1);
        sound_test::writeFile((dir_ / relative).string(), image);
    }

    void drain() {
        uint8_t chunk[4096];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 5) <= 0) continue;
            std::lock_guard lock(mutex_);  // what was read is kept before anyone looks
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) continue;
            bytes_.insert(bytes_.end(), chunk, chunk + n);
            received_ += static_cast<uint64_t>(n);
        }
    }

    // Bytes read and bytes waiting in the pipe.
    uint64_t arrived() {
        std::lock_guard lock(mutex_);
        int waiting = 0;
        ioctl(fd_, FIONREAD, &waiting);
        return received_ + static_cast<uint64_t>(waiting);
    }

    // Waits until the device has written out every sound queued and the pipe is empty, then
    // names what came through it.
    void collect() {
        sound_test::waitForDeviceToWriteAll([this] { return arrived(); }, fileBuffer_);
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                int pending = 0;
                ioctl(fd_, FIONREAD, &pending);
                if (pending == 0) {
                    decode(bytes_);
                    bytes_.clear();
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void decode(const sound_test::Bytes& b) {
        static const sound_test::Bytes beep = [] {
            const uint8_t period[8] = {128, 112, 96, 80, 64, 80, 96, 112};
            sound_test::Bytes v;
            for (int i = 1; i < 511; ++i) v.push_back(period[i % 8]);
            return v;
        }();
        const uint8_t* click = tlwin::testing::clickImage() + 44;
        size_t clickFrom = 0;
        while (clickFrom < 64 && click[clickFrom] == 128) ++clickFrom;
        const sound_test::Bytes clickSamples(click + clickFrom, click + 64);
        for (size_t i = 0; i < b.size();) {
            if (matches(b, i, beep)) {
                names_.push_back("beep");
                i += beep.size();
            } else if (matches(b, i, clickSamples)) {
                names_.push_back("click");
                i += clickSamples.size();
            } else if (auto it = byValue_.find(b[i]); it != byValue_.end()) {
                size_t j = i;
                while (j < b.size() && b[j] == b[i]) ++j;
                if (j - i >= 4) names_.push_back(it->second);
                i = j;
            } else {
                ++i;
            }
        }
    }
    static bool matches(const sound_test::Bytes& b, size_t at, const sound_test::Bytes& what) {
        return at + what.size() <= b.size() && std::equal(what.begin(), what.end(), b.begin() + at);
    }

    static const tlsapi::EngineBridge* engineBridge() {
        static const tlsapi::EngineBridge bridge{
            [](int32_t, int32_t, int32_t, const std::string&) { return true; },
            [](const std::string& text) {
                if (!current) return;
                current->collect();
                current->names_.push_back("say:" + text);
            },
            [](bool) { return false; }, [] {}, [] {}};
        return &bridge;
    }

    static constexpr uint32_t kSamples = 300;
    sound_test::DriverSettings settings_;
    std::filesystem::path dir_;
    int fd_ = -1;
    uint64_t fileBuffer_ = 0;
    uint64_t received_ = 0;  // every byte read, also those already named
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    sound_test::Bytes bytes_;
    std::vector<uint8_t> free_;
    std::map<uint8_t, std::string> byValue_;
    Names names_;
};

}  // namespace heard
