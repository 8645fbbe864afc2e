// For tests: everything the sound device was given across its openings, and what it sounds
// like when every recording of interest is a steady tone of a value of its own.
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
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/waveout/tone.h"
#include "support/sound_capture.h"

namespace sound_test {

// Everything the sound device is given, across its openings: the disk driver writes into a
// pipe that is read here, where a plain file would be started again at each opening.
class PipeCapture {
  public:
    PipeCapture() {
        // A device kept open by an earlier test would go on writing into that test's pipe.
        closeIdleDevices();
        char pattern[] = "/tmp/sonateca-pipe-XXXXXX";
        dir_ = mkdtemp(pattern);
        const std::string pipe = dir_ + "/capture.raw";
        mkfifo(pipe.c_str(), 0600);
        // Read and write: opening never waits, and the pipe never ends between openings.
        fd_ = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
        fileBuffer_ = fileBufferOf(pipe);
        // The device may still write its last chunk after this has gone.
        signal(SIGPIPE, SIG_IGN);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        reader_ = std::thread([this] { readAll(); });
    }
    ~PipeCapture() {
        closeIdleDevices();
        stop_ = true;
        reader_.join();
        close(fd_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // Everything played so far: every sound queued has been written out first (an idle device is
    // closed, which writes the chunk it still holds).
    Bytes bytes() {
        if (!platform::soundPlaying()) platform::closeSoundDevice();
        waitForDeviceToWriteAll([this] { return arrived(); }, fileBuffer_);
        drainOnce();
        std::lock_guard<std::mutex> lock(mutex_);
        return bytes_;
    }

  private:
    static void closeIdleDevices() {
        platform::waveout_testing::closeIdleDevice();
        if (!platform::soundPlaying()) platform::closeSoundDevice();
    }
    // Returns once the reader has found the pipe empty in a poll that began after the call: the
    // first idle poll counted may have started before the last bytes arrived.
    void drainOnce() {
        const size_t before = idle_;
        while (idle_ < before + 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Bytes read and bytes waiting in the pipe.
    uint64_t arrived() {
        std::lock_guard<std::mutex> lock(mutex_);
        int waiting = 0;
        ioctl(fd_, FIONREAD, &waiting);
        return bytes_.size() + static_cast<uint64_t>(waiting);
    }
    void readAll() {
        uint8_t buffer[65536];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 5) <= 0) {
                ++idle_;
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);  // what was read is kept before anyone looks
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n > 0) bytes_.insert(bytes_.end(), buffer, buffer + n);
        }
    }
    DriverSettings settings_;
    std::string dir_;
    int fd_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> idle_{0};
    uint64_t fileBuffer_ = 0;
    std::mutex mutex_;
    Bytes bytes_;
};

// The code of each tone of at least 100 samples whose value names has; "~" for each burst of
// any other sound that silence of 150 samples or more sets apart (speech, clicks).
inline std::vector<std::string> heard(const Bytes& all, const std::map<uint8_t, std::string>& names,
                                      size_t from = 0) {
    std::vector<std::string> tokens;
    size_t silence = 0;
    bool lastOther = false;
    for (size_t i = from; i < all.size();) {
        const uint8_t b = all[i];
        size_t run = 1;
        while (i + run < all.size() && all[i + run] == b) ++run;
        if (b == 128) {
            silence += run;
        } else if (auto it = names.find(b); it != names.end() && run >= 100) {
            tokens.push_back(it->second);
            lastOther = false;
            silence = 0;
        } else {
            if (!lastOther || silence >= 150) tokens.push_back("~");
            lastOther = true;
            silence = 0;
        }
        i += run;
    }
    return tokens;
}

// Speech that silences cut into pieces, counted once.
inline std::vector<std::string> collapsed(const std::vector<std::string>& tokens) {
    std::vector<std::string> out;
    for (const std::string& t : tokens)
        if (t != "~" || out.empty() || out.back() != "~") out.push_back(t);
    return out;
}

}  // namespace sound_test
