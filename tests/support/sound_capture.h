// For tests: what reached the sound device (SDL's disk driver writes it to a file), and small
// WAVE files to play. Reading the capture really closes the device, which finishes the file; the
// next sound opens it again and the file starts anew.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/waveout/waveout_testing.h"

namespace sound_test {

using Bytes = std::vector<uint8_t>;

// The headless drivers, also for runs outside ctest (the test listing, a plain run): the console
// may open its window even while the program ends.
inline bool useHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "disk", 0);
    return true;
}
inline const bool headless = useHeadlessDrivers();

// The sound driver's settings as a capture found them, put back when it ends: a later test that
// plays sound without a capture of its own must not write into a folder that has gone.
class DriverSettings {
  public:
    DriverSettings() {
        for (size_t i = 0; i < kCount; ++i)
            if (const char* v = getenv(kNames[i])) saved_[i] = v;
    }
    ~DriverSettings() {
        for (size_t i = 0; i < kCount; ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    DriverSettings(const DriverSettings&) = delete;
    DriverSettings& operator=(const DriverSettings&) = delete;

  private:
    static constexpr size_t kCount = 3;
    static constexpr const char* kNames[kCount] = {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE",
                                                   "SDL_DISKAUDIODELAY"};
    std::optional<std::string> saved_[kCount];
};

// Waits (at most 10 s) until the device has written out every sound queued so far, whatever its
// chunk size. The disk driver writes a chunk right after taking it from the queue, through a
// file buffer of `fileBuffer` bytes. Closing a device the program has let go writes it all; a
// device the program still holds goes on writing silence, and once `arrived` (the bytes that
// have reached the capture) has grown by that buffer and two chunks, the sound is through.
inline void waitForDeviceToWriteAll(const std::function<uint64_t()>& arrived, uint64_t fileBuffer) {
    namespace wt = platform::waveout_testing;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto wait = [&](const std::function<bool()>& done) {
        while (!done() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    wait([] { return !wt::deviceOpen() || wt::bytesPlayed() >= wt::bytesWritten(); });
    wt::closeIdleDevice();
    if (!wt::deviceOpen() || wt::openLog().empty()) return;
    const platform::PcmFormat& f = wt::openLog().back();
    const uint64_t chunk = uint64_t{wt::chunkFrames()} * f.channels * (f.bitsPerSample / 8);
    const uint64_t through = arrived() + fileBuffer + 2 * chunk;
    wait([&] { return arrived() >= through; });
}

// The block size of a file or pipe: what the C library buffers a write to it in.
inline uint64_t fileBufferOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && st.st_blksize > 0 ? uint64_t(st.st_blksize) : 8192;
}

// A temporary folder for a test's files; the disk driver writes into capture.raw in it.
class SoundCapture {
  public:
    explicit SoundCapture(const char* chunkDelayMs = "1") {
        // A device kept from an earlier test would go on writing to that test's file.
        platform::waveout_testing::closeIdleDevice();
        char pattern[] = "/tmp/sonateca-sound-XXXXXX";
        dir_ = mkdtemp(pattern);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_DISKAUDIOFILE", (dir_ / "capture.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", chunkDelayMs, 1);
    }
    ~SoundCapture() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::filesystem::path& dir() const { return dir_; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    bool captured() const { return std::filesystem::exists(dir_ / "capture.raw"); }
    Bytes bytes() const {
        const std::string file = (dir_ / "capture.raw").string();
        waitForDeviceToWriteAll(
            [&] {
                std::error_code error;
                const auto size = std::filesystem::file_size(file, error);
                return error ? uint64_t{0} : uint64_t{size};
            },
            fileBufferOf(file));
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

  private:
    DriverSettings settings_;
    std::filesystem::path dir_;
};

inline bool contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

// Each needle found after the one before it.
inline bool containsInOrder(const Bytes& haystack, const std::vector<Bytes>& needles) {
    auto from = haystack.begin();
    for (const Bytes& n : needles) {
        from = std::search(from, haystack.end(), n.begin(), n.end());
        if (from == haystack.end()) return false;
        from += static_cast<std::ptrdiff_t>(n.size());
    }
    return true;
}

inline size_t countNot(const Bytes& bytes, uint8_t silence) {
    return static_cast<size_t>(
        std::count_if(bytes.begin(), bytes.end(), [&](uint8_t b) { return b != silence; }));
}

inline void put16(Bytes& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void put32(Bytes& v, uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}
inline void putId(Bytes& v, const char* id) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(id[i]));
}

inline Bytes formatRecord(uint32_t rate, uint16_t bits, uint16_t channels) {
    Bytes r;
    r.reserve(16);  // also keeps GCC 12 from a false -Wstringop-overread on the first push
    put16(r, 1);
    put16(r, channels);
    put32(r, rate);
    put32(r, rate * channels * (bits / 8));
    put16(r, channels * (bits / 8));
    put16(r, bits);
    return r;
}

inline void appendChunk(Bytes& v, const char* id, const Bytes& body) {
    putId(v, id);
    put32(v, static_cast<uint32_t>(body.size()));
    v.insert(v.end(), body.begin(), body.end());
}

// A plain PCM WAVE image.
inline Bytes waveImage(const Bytes& samples, uint32_t rate, uint16_t bits = 8,
                       uint16_t channels = 1) {
    Bytes v;
    putId(v, "RIFF");
    put32(v, static_cast<uint32_t>(36 + samples.size()));
    putId(v, "WAVE");
    appendChunk(v, "fmt ", formatRecord(rate, bits, channels));
    appendChunk(v, "data", samples);
    return v;
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// n 8-bit samples that never touch the silence value 128, starting at `first`.
inline Bytes tone8(size_t n, uint8_t first = 1, uint8_t span = 100) {
    Bytes v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i % span);
    return v;
}

// Keeps what the device got as a WAVE file under the build folder, for listening to it.
inline void keepCapture(const std::string& name, const Bytes& raw, uint32_t rate, uint16_t bits = 8,
                        uint16_t channels = 1) {
#ifdef SONATECA_BINARY_DIR
    const std::filesystem::path dir = std::filesystem::path(SONATECA_BINARY_DIR) / "captures";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    writeFile((dir / (name + ".wav")).string(), waveImage(raw, rate, bits, channels));
#else
    (void)name, (void)raw, (void)rate, (void)bits, (void)channels;
#endif
}

}  // namespace sound_test
