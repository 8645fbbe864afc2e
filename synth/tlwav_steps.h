// The steps tlwav's playing is made of, for the unit's own files and its tests.
#pragma once

#include <cstdint>

#include "synth/tlwav.h"

namespace tlwav {

constexpr int kBufferCount = 4;
constexpr uint32_t kBufferSize = 0xFFFE;  // pool buffers and the file buffer
constexpr uint32_t kMinimumBuffer = 256;
constexpr uint32_t kFormatRecordSize = 16;

uint16_t readLe16(const uint8_t* p);
uint32_t readLe32(const uint8_t* p);
// Chunk identifiers compare without regard to case.
bool sameChunkId(const uint8_t* p, const char* id);
WaveFormatFields readFormatRecord(const uint8_t* record);

// Size of the next piece that playWaveFile reads, for this many bytes still to play.
uint32_t filePieceSize(uint32_t remaining);

// Shortens 8-bit (or 16-bit, made 8-bit first) mono sound in place by dropping every other
// pitch period; returns the new length.
uint32_t cutPitchPeriods(uint8_t* buf, uint32_t n, uint32_t bits, uint32_t rate);

// Opens the device with the current format unless one is open; the device's result.
int openWaveDevice();
// Waits for earlier sound of another format to end, then opens for this one.
int selectWaveFormat(uint32_t rate, uint32_t bits, uint32_t channels);
// Copies n bytes into the next pool buffer and writes it; false when it was given up.
bool queueWaveChunk(const uint8_t* source, uint32_t n);

}  // namespace tlwav
