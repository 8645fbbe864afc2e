/*
 * Writes 16-bit mono PCM as a WAVE file. open writes a 44-byte header with a data size of 0. write
 * appends samples as little-endian bytes in batches of up to 2048 samples. finish rewrites the
 * header with the bytes counted so far and returns to the end. close finishes and then closes the
 * file.
 */
#include "platform/sapi/wave_file.h"

#include <algorithm>

namespace platform {
namespace {

// The RIFF size field holds 36 + data bytes in 32 bits, so the data may not go past 0xFFFFFFFF -
// 36.
constexpr uint32_t kMaxData = 0xFFFFFFFFu - 36;  // what the header's sizes can say

void put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

void header(uint8_t* h, uint32_t rate, uint32_t dataBytes) {
    std::copy_n("RIFF", 4, h);
    put32(h + 4, 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, h + 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 1);  // mono
    put32(h + 24, rate);
    // Bytes per second for one 16-bit channel, for example 22050 Hz gives 44100.
    put32(h + 28, rate * 2);
    put16(h + 32, 2);
    put16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    put32(h + 40, dataBytes);
}

}  // namespace

bool WaveFileWriter::open(const std::string& path, uint32_t sampleRate) {
    // Opening again first finishes and closes the file already open.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return false;
    rate_ = sampleRate;
    dataBytes_ = 0;
    uint8_t h[44];
    header(h, rate_, 0);
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) {
        close();
        return false;
    }
    return true;
}

void WaveFileWriter::write(const int16_t* samples, size_t count) {
    // A write that would go past the cap is dropped whole, not cut.
    if (file_ == nullptr || dataBytes_ + count * 2 > kMaxData) return;
    // Little-endian on disk, whatever the machine.
    uint8_t bytes[4096];
    while (count > 0) {
        const size_t n = std::min(count, sizeof bytes / 2);
        for (size_t i = 0; i < n; ++i) put16(bytes + 2 * i, static_cast<uint16_t>(samples[i]));
        // Counts what fwrite reports, so after a short write the header still matches the bytes on
        // disk.
        dataBytes_ += std::fwrite(bytes, 1, n * 2, file_);
        samples += n;
        count -= n;
    }
}

void WaveFileWriter::finish() {
    if (file_ == nullptr) return;
    uint8_t h[44];
    header(h, rate_, static_cast<uint32_t>(dataBytes_));
    // The end is remembered so that later writes append after the header is rewritten.
    const long end = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file_);
    std::fseek(file_, end, SEEK_SET);
    std::fflush(file_);
}

void WaveFileWriter::close() {
    if (file_ == nullptr) return;
    finish();
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace platform
