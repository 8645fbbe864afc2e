// A RIFF/WAVE file of 16-bit mono PCM written piece by piece. The header's sizes are brought up
// to date at every finish(), so the file is valid after each finished text, not only at close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

class WaveFileWriter {
  public:
    WaveFileWriter() = default;
    WaveFileWriter(const WaveFileWriter&) = delete;
    WaveFileWriter& operator=(const WaveFileWriter&) = delete;
    ~WaveFileWriter() { close(); }

    // Creates (or empties) the file; false when it cannot be written.
    bool open(const std::string& path, uint32_t sampleRate);
    bool isOpen() const { return file_ != nullptr; }
    void write(const int16_t* samples, size_t count);
    // Writes the sizes into the header and flushes.
    void finish();
    void close();

  private:
    std::FILE* file_ = nullptr;
    uint32_t rate_ = 0;
    uint64_t dataBytes_ = 0;
};

}  // namespace platform
