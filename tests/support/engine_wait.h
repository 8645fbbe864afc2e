// For engine tests: pumping until the engine says something, never longer than a bound, and a
// look at the RIFF/WAVE files the engines write.
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "console/tlcrt.h"

namespace engine_test {

// Pumps (as the program's busy loops do) until done() or the time is up.
inline bool pumpUntil(const std::function<bool()>& done, int milliseconds = 30000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        TlCrt::processMessages();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        TlCrt::waitMessage();
    }
}

inline uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

struct WaveFile {
    bool valid = false;  // a 44-byte PCM header whose sizes agree with the file
    uint32_t rate = 0;
    uint16_t bits = 0, channels = 0;
    std::vector<int16_t> samples;
};

inline WaveFile readWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    WaveFile w;
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " ||
        std::string(b.begin() + 36, b.begin() + 40) != "data")
        return w;
    w.channels = le16(b, 22);
    w.rate = le32(b, 24);
    w.bits = le16(b, 34);
    const uint32_t data = le32(b, 40);
    w.valid = le16(b, 20) == 1 && le32(b, 4) == b.size() - 8 && data == b.size() - 44 &&
              le32(b, 28) == w.rate * w.channels * w.bits / 8;
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        w.samples.push_back(static_cast<int16_t>(le16(b, i)));
    return w;
}

// Samples loud enough to be speech.
inline size_t loud(const std::vector<int16_t>& samples) {
    size_t n = 0;
    for (int16_t s : samples) n += (s > 1500 || s < -1500);
    return n;
}

}  // namespace engine_test
