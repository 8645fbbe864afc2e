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

// Spectral distance: mel-cepstral distance after dynamic time warping. Each 10 ms frame (25 ms
// Hamming window) gives 24 mel-band levels over 60-5,000 Hz, the band both voices carry at
// 11,025 Hz, floored 50 dB below the sound's loudest band; their orthonormal DCT's c1..c12
// describe the spectral envelope: c0, the frame's level, is left out (level is measured
// apart), and the higher coefficients, which follow the harmonics of the pitch, too. Frames
// more than 40 dB below the sound's loudest are silence and left out of both voices.
struct Cepstra {
    std::vector<std::vector<float>> frames;
    std::vector<int> at;  // each frame's 10 ms index in the sound
};
Cepstra melCepstra(const Sound& s);
// RMS difference in dB of two frames' smoothed, level-free mel spectra.
double cepstralDistance(const Cepstra& a, const Cepstra& b, int i, int j);
// Frames of `a` matched to frames of `b` by dynamic time warping, as pairs (i, j) in order.
std::vector<std::pair<int, int>> cepstralPath(const Cepstra& a, const Cepstra& b);
// The mean frame distance along that path.
double melCepstralDistance(const Cepstra& a, const Cepstra& b);

}  // namespace voicecheck
