// Sample work between espeak's 16-bit 22,050 Hz output and our 8-bit 11,025 Hz files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voicebuild {

using Samples = std::vector<float>;  // -1..1

// 22,050 Hz 16-bit to 11,025 Hz float, with soxr's high-quality filter.
Samples halveRate(const std::vector<short>& in);
// 22,050 Hz 16-bit to any rate, same filter.
Samples resample(const std::vector<short>& in, int rate);
// Drops quiet lead-in and tail (quiet against the sound's own peak), keeping `keep` samples
// of margin on each side, at least 10 ms, and never starting after `firstSound` (the first
// phoneme's start, -1 when unknown).
Samples trimSilence(const Samples& in, int keep, int firstSound = -1);
// Short raised-cosine fades so a sound never starts or stops on a step.
void fadeEdges(Samples& s, int fadeIn, int fadeOut);
// 8-bit unsigned, 128 = silence. With `limit` the gain is lowered for a loud sound so
// that no peak is flattened; without it every sound gets the same gain (diphones must match).
std::vector<uint8_t> toUnsigned8(const Samples& s, float gain, bool limit = true);
// 44-byte header, PCM 8-bit mono 11,025 Hz.
bool writeWave(const std::string& path, const std::vector<uint8_t>& data);
// The gain we give every spoken sound, so letters, words and diphones match in level.
float speechGain();

}  // namespace voicebuild
