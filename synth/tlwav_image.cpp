/*
 * Reads little-endian fields and case-blind chunk ids for the file reader and for parseWaveImage,
 * which finds the format record and data chunk of an image in memory. filePieceSize sizes each
 * file read.
 */
#include <cctype>

#include "synth/tlwav.h"
#include "synth/tlwav_steps.h"

namespace tlwav {

uint16_t readLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t readLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool sameChunkId(const uint8_t* p, const char* id) {
    for (int i = 0; i < 4; ++i)
        if (std::tolower(p[i]) != std::tolower(static_cast<unsigned char>(id[i]))) return false;
    return true;
}

WaveFormatFields readFormatRecord(const uint8_t* record) {
    return {readLe32(record + 4), readLe16(record + 14), readLe16(record + 2)};
}

uint32_t filePieceSize(uint32_t remaining) {
    // Keeps the piece after this one longer than the 256-byte minimum buffer.
    if (remaining >= 0xFFFF && remaining <= 0x100FD) return 0xFEFE;
    return remaining < kBufferSize ? remaining : kBufferSize;
}

bool parseWaveImage(const uint8_t* image, size_t imageLength, uint32_t& totalLength,
                    WaveFormatFields& format, const uint8_t*& data, uint32_t& dataLength) {
    // 20 bytes cover the RIFF header and the fmt chunk header; only these two ids are checked.
    if (image == nullptr || imageLength < 20) return false;
    if (!sameChunkId(image, "RIFF") || !sameChunkId(image + 12, "fmt ")) return false;
    const uint64_t recordLength = readLe32(image + 16);
    if (recordLength < kFormatRecordSize || 20 + recordLength > imageLength) return false;
    format = readFormatRecord(image + 20);
    uint64_t pos = 20 + recordLength;
    while (pos + 8 <= imageLength) {
        const uint64_t length = readLe32(image + pos + 4);
        if (sameChunkId(image + pos, "data")) {
            const uint64_t body = pos + 8;
            // A stated length running past the image plays what is there.
            dataLength = static_cast<uint32_t>(std::min<uint64_t>(length, imageLength - body));
            data = image + body;
            totalLength = static_cast<uint32_t>(body + dataLength);
            return true;
        }
        pos += 8 + length;
    }
    return false;
}

}  // namespace tlwav
