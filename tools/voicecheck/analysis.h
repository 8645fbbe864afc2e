// Measures of how a voice sounds, taken from its samples at 11,025 Hz: a pitch track, glottal
// period breaks, band spectra and their distance after time alignment.
#pragma once

#include <vector>

namespace voicecheck {

using Sound = std::vector<float>;  // -1..1 at 11,025 Hz

constexpr int kRate = 11025;
constexpr int kHop = 110;  // 10 ms frames

// Pitch per 10 ms frame in Hz, 0 where the frame is unvoiced or quiet.
std::vector<float> pitchTrack(const Sound& s);
// Standard deviation of the voiced frames' pitch in semitones.
double pitchSpread(const std::vector<float>& track);
// How far the last 100 ms of voice lie below the sentence's middle pitch, in semitones
// (positive when a statement falls at its end).
double endFall(const std::vector<float>& track);
// Neighbouring voiced frames whose pitch differs by more than `semitones`.
int pitchJumps(const std::vector<float>& track, double semitones);
// Glottal pulses that go missing, come far too early or too late, or nearly vanish, inside
// voiced stretches: a period-to-period view of the joins.
int periodBreaks(const Sound& s, const std::vector<float>& track);

// Level in dB (relative to full scale) of the samples from..to.
double levelDb(const Sound& s, int from, int to);

// Band levels in dB per 10 ms frame, each frame's bands on a mel-like scale.
using Spectra = std::vector<std::vector<float>>;
Spectra bandSpectra(const Sound& s);
// Frames of `a` matched to frames of `b` by dynamic time warping, as pairs (i, j) in order.
std::vector<std::pair<int, int>> align(const Spectra& a, const Spectra& b);
// Mean RMS band difference in dB along the path, over frames where `b` is not silent; both
// are first brought to the same mean level so only the spectral shape counts.
double spectralDistance(const Spectra& a, const Spectra& b,
                        const std::vector<std::pair<int, int>>& path);

}  // namespace voicecheck
