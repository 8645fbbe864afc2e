/*
 * Turns espeak's 16-bit output into the 8-bit mono WAV files the voice uses. Samples pass through
 * resample to float at a new rate, then trimSilence, fadeEdges and toUnsigned8. writeWave then
 * puts the header and bytes to disk. speechGain supplies the shared gain that callers pass to
 * toUnsigned8.
 */
#include "audio.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "render.h"

namespace voicebuild {

Samples halveRate(const std::vector<short>& in) { return resample(in, kOutRate); }

Samples resample(const std::vector<short>& in, int rate) {
    // The buffer is sized from the rate ratio plus 64 samples of slack. It is then shrunk to the
    // count soxr reports, and a soxr error gives an empty result.
    Samples out(size_t(double(in.size()) * rate / kEspeakRate) + 64);
    size_t done = 0;
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t err = soxr_oneshot(kEspeakRate, rate, 1, in.data(), in.size(), nullptr,
                                    out.data(), out.size(), &done, &io, &q, nullptr);
    if (err) return {};
    out.resize(done);
    return out;
}

Samples trimSilence(const Samples& in, int keep, int firstSound) {
    // Quiet is judged against the sound's own peak over 5 ms, so the faint start of an f or
    // the first tap of an r counts as sound; a margin of at least 10 ms stays around it.
    float peak = 0;
    for (float v : in) peak = std::max(peak, std::fabs(v));
    // The floor is 0.4% of the peak, and never below 0.0005. A peak of 0.5 gives a floor of 0.002.
    const float floor = std::max(peak * 0.004f, 0.0005f);
    // 55 samples is about 5 ms at 11,025 Hz. The envelope is a running RMS over the last 55
    // samples.
    const int window = 55;
    std::vector<float> env(in.size(), 0);
    double sum = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        sum += in[i] * in[i] - (i >= size_t(window) ? in[i - window] * in[i - window] : 0);
        // Clamping at zero keeps rounding in the running sum from taking the square root of a
        // negative number.
        env[i] = float(std::sqrt(std::max(sum, 0.0) / window));
    }
    size_t first = 0, last = in.size();
    while (first < in.size() && env[first] < floor) ++first;
    while (last > first && env[last - 1] < floor) --last;
    // An input that is all below the floor, or empty, gives an empty result.
    if (first >= last) return {};
    first = first > size_t(window) ? first - window : 0;  // the window lags its sound
    if (firstSound >= 0) first = std::min(first, size_t(firstSound));
    // 110 samples is 10 ms at 11,025 Hz. With first at 500, from becomes 390.
    keep = std::max(keep, 110);
    size_t from = first > size_t(keep) ? first - keep : 0;
    size_t to = std::min(in.size(), last + keep);
    return Samples(in.begin() + from, in.begin() + to);
}

void fadeEdges(Samples& s, int fadeIn, int fadeOut) {
    int n = int(s.size());
    // The gain rises from 0 at i = 0 along half a cosine. A fade length of 0 runs no iterations,
    // so there is no division by zero.
    for (int i = 0; i < fadeIn && i < n; ++i) s[i] *= 0.5f - 0.5f * std::cos(M_PI * i / fadeIn);
    for (int i = 0; i < fadeOut && i < n; ++i)
        s[n - 1 - i] *= 0.5f - 0.5f * std::cos(M_PI * i / fadeOut);
}

std::vector<uint8_t> toUnsigned8(const Samples& s, float gain, bool limit) {
    // Loud passages get less gain rather than flat-topped peaks.
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // With a peak of 0.8 and a gain of 1.6 the product is 1.28, so the gain drops to 0.97 / 0.8 =
    // 1.2125.
    if (limit && peak * gain > 0.97f) gain = 0.97f / peak;
    std::vector<uint8_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        float v = s[i] * gain;
        // The rare peak above the knee is bent down softly rather than flattened.
        const float knee = 0.75f;
        if (std::fabs(v) > knee)
            v = std::copysign(knee + (1 - knee) * std::tanh((std::fabs(v) - knee) / (1 - knee)), v);
        // 0 maps to 128, and ±1 maps to 255 and 1. The clamp catches any value past that.
        out[i] = uint8_t(std::clamp(std::lround(128.0f + v * 127.0f), 0L, 255L));
    }
    return out;
}

namespace {
void put32(std::ofstream& f, uint32_t v) {
    // The bytes go out little-endian, least significant first, as RIFF requires.
    char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    f.write(b, 4);
}
void put16(std::ofstream& f, uint16_t v) {
    char b[2] = {char(v), char(v >> 8)};
    f.write(b, 2);
}
}  // namespace

bool writeWave(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data.
    put32(f, uint32_t(data.size() + 36));
    f.write("WAVEfmt ", 8);
    // This is a 16-byte fmt chunk: PCM format 1, one channel, the rate, a byte rate equal to the
    // rate (one byte per sample), block align 1 and 8 bits.
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, kOutRate);
    put32(f, kOutRate);
    put16(f, 1);
    put16(f, 8);
    f.write("data", 4);
    put32(f, uint32_t(data.size()));
    f.write(reinterpret_cast<const char*>(data.data()), data.size());
    // Any failed write leaves the stream failed, so the result reflects the whole file.
    return bool(f);
}

float speechGain() {
    return 1.6f;
}

}  // namespace voicebuild
