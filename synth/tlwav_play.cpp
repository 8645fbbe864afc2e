/*
 * Plays sound from a file or from memory. playWaveFile reads the RIFF headers into the shared file
 * buffer, hands the data to playWaveBuffer piece by piece, closes the file, and then waits for the
 * queue to drain. playWaveBuffer opens the device for the format, shortens mono pieces in place
 * when asked, and queues each piece, returning early when a key waits. playWaveImage plays an
 * image's data the same way.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "console/tlcrt.h"
#include "platform/files/files.h"
#include "synth/tlwav_state.h"

namespace tlwav {
namespace {

bool keyWaiting() {
    return keyStopsSound && (TlCrt::keyPressed() || TlCrt::silenced());
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Once fdopen succeeds, the FILE owns the descriptor; when fdopen fails, the descriptor is closed
// here.
File openForReading(const std::string& fileName) {
    const int fd = platform::files::openRegularFile(fileName);
    if (fd < 0) return File();
    File f(fdopen(fd, "rb"));
    if (!f) close(fd);
    return f;
}

bool readExactly(std::FILE* f, uint8_t* to, uint32_t n) {
    return std::fread(to, 1, n, f) == n;
}

// Skips a chunk body without reading it into the file buffer, which it may not fit; a body
// running past the end of the file is refused like a short read.
bool skip(std::FILE* f, uint64_t n) {
    struct stat st {};
    if (fstat(fileno(f), &st) != 0) return false;
    const uint64_t at = static_cast<uint64_t>(std::ftell(f));
    if (at + n > static_cast<uint64_t>(st.st_size)) return false;
    return std::fseek(f, static_cast<long>(at + n), SEEK_SET) == 0;
}

// Reads the headers up to the data chunk; false when the layout is not accepted.
bool readHeaders(std::FILE* f, WaveFormatFields& format, uint32_t& dataLength) {
    uint8_t* buf = state.fileBuffer.data();
    if (!readExactly(f, buf, 12) || !sameChunkId(buf, "RIFF")) return false;
    if (!readExactly(f, buf, 8) || !sameChunkId(buf, "fmt ")) return false;
    const uint32_t recordLength = readLe32(buf + 4);
    if (recordLength < kFormatRecordSize || !readExactly(f, buf, kFormatRecordSize)) return false;
    format = readFormatRecord(buf);
    if (!skip(f, recordLength - kFormatRecordSize)) return false;
    for (;;) {
        if (!readExactly(f, buf, 8)) return false;
        const uint32_t length = readLe32(buf + 4);
        if (sameChunkId(buf, "data")) {
            dataLength = length;
            return true;
        }
        if (!skip(f, length)) return false;
    }
}

int playData(std::FILE* f, const WaveFormatFields& format, uint32_t remaining) {
    int result = 0;
    uint8_t* buf = state.fileBuffer.data();
    while (remaining > 0) {
        // Each piece starts as -1, so a read that gets nothing while bytes are still due returns
        // -1; with no data at all the result stays 0.
        result = -1;
        const uint32_t piece = filePieceSize(remaining);
        remaining -= piece;
        // A short read still plays what it got. Because remaining already fell by the whole piece,
        // the next read gets nothing.
        const size_t got = std::fread(buf, 1, piece, f);
        if (got == 0) break;
        result = playWaveBuffer(buf, static_cast<uint32_t>(got), format.sampleRate,
                                format.bitsPerSample, format.channels);
        if (result != 0 || keyWaiting()) break;
    }
    return result;
}

}  // namespace

int playWaveFile(const std::string& fileName) {
    if (keyWaiting()) return 0;
    int result = -1;
    {
        // The file closes at the end of this block, before the wait for playback.
        File f = openForReading(fileName);
        if (!f) return -1;
        WaveFormatFields format;
        uint32_t dataLength = 0;
        if (readHeaders(f.get(), format, dataLength))
            result = playData(f.get(), format, dataLength);
    }
    while (waveBusy()) TlCrt::waitMessage();
    return result;
}

int playWaveBuffer(uint8_t* samples, uint32_t length, uint32_t rate, uint16_t bits,
                   uint16_t channels) {
    // 22050 Hz becomes 33075 Hz; 64 bits keep the product from wrapping.
    if (waveRaiseRate) rate = static_cast<uint32_t>(uint64_t{rate} * 3 / 2);
    // Cutting turns 16-bit mono into 8-bit, so the device is opened as 8-bit mono.
    const bool toEightBit = waveCutPeriods && channels == 1 && bits == 16;
    const int opened =
        toEightBit ? selectWaveFormat(rate, 8, 1) : selectWaveFormat(rate, bits, channels);
    if (opened != 0) return opened;
    // Only 8- and 16-bit samples can be cut; wider ones would come out as noise.
    const bool cut = waveCutPeriods && channels == 1 && (bits == 8 || bits == 16);
    while (length > 0) {
        while (state.queuedCount >= kBufferCount) {
            if (keyWaiting()) {
                stopWave();
                return 0;
            }
            TlCrt::delay(10);
        }
        if (keyWaiting()) {
            stopWave();
            return 0;
        }
        const uint32_t piece = std::min(length, kBufferSize);
        // After cutting, bytes may be less than piece, but samples still advance by the whole
        // piece.
        const uint32_t bytes = cut ? cutPitchPeriods(samples, piece, bits, rate) : piece;
        if (bytes > 0) queueWaveChunk(samples, bytes);
        samples += piece;
        length -= piece;
    }
    return 0;
}

void playWaveImage(uint8_t* image, size_t imageLength) {
    uint32_t total = 0;
    WaveFormatFields format;
    const uint8_t* data = nullptr;
    uint32_t dataLength = 0;
    if (!parseWaveImage(image, imageLength, total, format, data, dataLength)) return;
    // image + (data - image) points at the same bytes as data without const, because cutting
    // writes into them.
    playWaveBuffer(image + (data - image), dataLength, format.sampleRate, format.bitsPerSample,
                   format.channels);
}

}  // namespace tlwav
