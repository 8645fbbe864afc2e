/*
 * Computes voice measures on 11,025 Hz samples. pitchTrack finds each frame's pitch by normalised
 * autocorrelation, dropping quiet frames, pitches far from the median and single-frame slips.
 * pitchSpread, endFall and pitchJumps summarise that track, and periodBreaks follows glottal
 * pulses through the track's voiced runs on a low-passed copy. melCepstra turns each loud enough
 * frame into 12 cepstral coefficients from FFT mel-band powers. cepstralPath aligns two such
 * sequences by dynamic time warping, and melCepstralDistance averages the frame distance along
 * that path.
 */
#include "analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace voicecheck {
namespace {

constexpr int kWindow = 330;          // 30 ms: two periods of the lowest pitch
// Integer division gives 27 and 157 samples as the shortest and longest lags searched.
constexpr int kMinLag = kRate / 400;  // 400 Hz
constexpr int kMaxLag = kRate / 70;   // 70 Hz

double frameRms(const Sound& s, int from, int n) {
    double sum = 0;
    int count = 0;
    // Stops at the end of the sound, so the last frames average fewer samples; an empty range
    // gives 0.
    for (int i = from; i < from + n && i < int(s.size()); ++i, ++count) sum += s[i] * s[i];
    return count ? std::sqrt(sum / count) : 0;
}

// Normalised correlation of the window with itself a lag later. A window whose lagged copy
// is far weaker or stronger straddles the start or end of voicing, where any lag fits
// equally badly: it counts as no match.
double correlation(const Sound& s, int from, int lag) {
    double xy = 0, xx = 0, yy = 0;
    for (int n = 0; n < kWindow; ++n) {
        double x = s[from + n], y = s[from + n + lag];
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    // For example, xx = 1 and yy = 0.2 fails the 0.3 ratio and gives 0.
    if (xx <= 0 || yy <= 0 || std::min(xx, yy) < 0.3 * std::max(xx, yy)) return 0;
    return xy / std::sqrt(xx * yy);
}

// Pitch of one frame, 0 when unvoiced.
float framePitch(const Sound& s, int from) {
    // Lag kMaxLag + 1 reads up to from + kWindow + kMaxLag + 1, so frames this near the end count
    // as unvoiced.
    if (from + kWindow + kMaxLag + 1 >= int(s.size())) return 0;
    std::vector<double> r(kMaxLag + 2, 0);
    int best = 0;
    // Lag kMaxLag + 1 can never be chosen; it is computed so best always has a right neighbour for
    // the interpolation. r below kMinLag stays 0.
    for (int lag = kMinLag; lag <= kMaxLag + 1; ++lag) {
        r[lag] = correlation(s, from, lag);
        if (lag <= kMaxLag && (best == 0 || r[lag] > r[best])) best = lag;
    }
    if (r[best] < 0.6) return 0;
    // A strong peak at half the lag means the pitch is an octave higher than the best one.
    int half = best / 2;
    // For example, best = 120 (about 92 Hz) checks lags 58..62. If r[60] is a local peak above
    // 0.85 r[best], the pitch becomes about 184 Hz.
    for (int lag = std::max(kMinLag, half - 2); lag <= half + 2; ++lag)
        if (r[lag] > 0.85 * r[best] && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            best = lag;
            break;
        }
    double a = r[best - 1], b = r[best], c = r[best + 1];
    // Parabolic vertex through the three correlations, clamped to half a lag. With a = 0.7, b =
    // 0.9, c = 0.8, the shift is 0.5 × (-0.1) / (-0.3) ≈ 0.17.
    double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
    return float(kRate / (best + std::clamp(shift, -0.5, 0.5)));
}

double semitones(double f, double ref) {
    return 12 * std::log2(f / ref);
}

// In-place radix-2 transform: the size must be a power of two (kCepFft is 512). It starts with a
// bit-reversal permutation, then butterflies of doubling length.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        // The negative sine makes this the forward transform, e^(-2πi/len).
        std::complex<double> w(std::cos(2 * M_PI / len), -std::sin(2 * M_PI / len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> v(1);
            for (size_t k = 0; k < len / 2; ++k, v *= w) {
                auto x = a[i + k], y = a[i + k + len / 2] * v;
                a[i + k] = x + y;
                a[i + k + len / 2] = x - y;
            }
        }
    }
}

double mel(double hz) {
    return 2595 * std::log10(1 + hz / 700);
}

// Voiced stretches of the track as [first frame, last frame].
std::vector<std::pair<int, int>> voicedRuns(const std::vector<float>& track, int least) {
    // Runs shorter than least frames are dropped.
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < int(track.size());) {
        if (track[i] <= 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < int(track.size()) && track[j + 1] > 0) ++j;
        if (j - i + 1 >= least) runs.push_back({i, j});
        i = j + 1;
    }
    return runs;
}

}  // namespace

std::vector<float> pitchTrack(const Sound& s) {
    // Any tail shorter than kHop gets no frame.
    int frames = int(s.size()) / kHop;
    double loudest = 0;
    for (int f = 0; f < frames; ++f) loudest = std::max(loudest, frameRms(s, f * kHop, kWindow));
    std::vector<float> raw(frames, 0);
    for (int f = 0; f < frames; ++f)
        if (frameRms(s, f * kHop, kWindow) > loudest * 0.05) raw[f] = framePitch(s, f * kHop);
    // Octave slips and noise far from the voice's middle pitch are not voice.
    std::vector<float> voiced;
    for (float f : raw)
        if (f > 0) voiced.push_back(f);
    if (!voiced.empty()) {
        std::nth_element(voiced.begin(), voiced.begin() + voiced.size() / 2, voiced.end());
        // The upper middle for an even count. With a middle of 120 Hz, only 72..192 Hz is kept.
        float middle = voiced[voiced.size() / 2];
        for (float& f : raw)
            if (f < middle * 0.6f || f > middle * 1.6f) f = 0;
    }
    // A three-frame median over voiced neighbours takes out single-frame slips.
    std::vector<float> out = raw;
    // Medians read raw, not out, so each uses unsmoothed neighbours. The edge frames, and frames
    // beside an unvoiced one, keep their value.
    for (int f = 1; f + 1 < frames; ++f)
        if (raw[f - 1] > 0 && raw[f] > 0 && raw[f + 1] > 0) {
            float v[3] = {raw[f - 1], raw[f], raw[f + 1]};
            std::sort(v, v + 3);
            out[f] = v[1];
        }
    return out;
}

double pitchSpread(const std::vector<float>& track) {
    std::vector<double> st;
    for (float f : track)
        if (f > 0) st.push_back(semitones(f, 100));
    if (st.size() < 2) return 0;
    double mean = 0, var = 0;
    for (double v : st) mean += v;
    mean /= double(st.size());
    for (double v : st) var += (v - mean) * (v - mean);
    // Population deviation, dividing by the count; fewer than two voiced frames gives 0.
    return std::sqrt(var / double(st.size()));
}

double endFall(const std::vector<float>& track) {
    std::vector<float> all, last;
    for (float f : track)
        if (f > 0) all.push_back(f);
    if (all.size() < 20) return 0;
    // The last 10 voiced frames, skipping unvoiced gaps. For example, medians of 120 Hz and 100 Hz
    // give 12 log2(1.2) ≈ 3.2 semitones.
    last.assign(all.end() - 10, all.end());
    auto median = [](std::vector<float> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return semitones(median(all), median(last));
}

int pitchJumps(const std::vector<float>& track, double limit) {
    int jumps = 0;
    // Pairs that straddle an unvoiced frame are never compared.
    for (size_t f = 1; f < track.size(); ++f)
        if (track[f - 1] > 0 && track[f] > 0 &&
            std::fabs(semitones(track[f], track[f - 1])) > limit)
            ++jumps;
    return jumps;
}

// Two passes of a 6-sample moving average: the pulses stand out from the formants' ringing.
Sound lowPassed(const Sound& in) {
    Sound s = in;
    for (int pass = 0; pass < 2; ++pass) {
        Sound t(s.size(), 0);
        double sum = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            // The running sum drops the sample six back. The first five outputs still divide by 6,
            // so the onset is scaled down. Two passes make an 11-tap triangular kernel.
            sum += s[i] - (i >= 6 ? s[i - 6] : 0);
            t[i] = float(sum / 6);
        }
        s = t;
    }
    return s;
}

int periodBreaks(const Sound& in, const std::vector<float>& track) {
    int breaks = 0;
    const Sound s = lowPassed(in);
    // The first and last 20 ms of a voiced stretch, where voicing starts and dies away, are
    // left out.
    for (auto [first, last] : voicedRuns(track, 7)) {
        first += 2;
        last -= 2;
        // Adding kWindow / 2 moves each frame's start to the middle of its analysis window.
        int from = first * kHop + kWindow / 2,
            to = std::min(int(s.size()), last * kHop + kWindow / 2);
        // Pulses are taken on the side where the signal's peaks are larger.
        float up = 0, down = 0;
        for (int i = from; i < to; ++i) up = std::max(up, s[i]), down = std::max(down, -s[i]);
        float sign = up >= down ? 1 : -1;
        auto period = [&](int at) {
            // Each position takes the pitch of its own frame, clamped into the run, so the
            // expected period follows the track.
            int f = std::clamp(at / kHop, first, last);
            return kRate / double(track[f]);
        };
        int pulse = from;
        // The first pulse is the largest peak within one period of the start.
        for (int i = from; i < from + int(period(from)) && i < to; ++i)
            if (sign * s[i] > sign * s[pulse]) pulse = i;
        double size = sign * s[pulse];
        for (;;) {
            double t = period(pulse);
            // For example, at 120 Hz (t ≈ 92 samples), the next pulse is sought 55..128 samples
            // on. A spacing outside 0.65..1.35 periods, or a peak under 20% of the running size,
            // counts as a break.
            int lo = pulse + int(0.6 * t), hi = pulse + int(1.4 * t);
            if (hi >= to) break;
            int next = lo;
            for (int i = lo; i <= hi; ++i)
                if (sign * s[i] > sign * s[next]) next = i;
            double d = (next - pulse) / t, peak = sign * s[next];
            if (d < 0.65 || d > 1.35 || peak < 0.2 * size) ++breaks;
            // Running pulse size: 70% old, 30% new, with negative peaks counting as 0.
            size = 0.7 * size + 0.3 * std::max(peak, 0.0);
            pulse = next;
        }
    }
    return breaks;
}

double levelDb(const Sound& s, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, int(s.size()));
    if (to <= from) return -100;
    // The 1e-9 keeps digital silence at about -180 dB instead of taking the log of zero.
    return 20 * std::log10(frameRms(s, from, to - from) + 1e-9);
}

namespace {

// Mel-cepstral distance. Both voices are at 11,025 Hz; the band is the one both carry.
constexpr int kCepWindow = 276;  // 25 ms, Hamming
constexpr int kCepFft = 512;
constexpr int kMelBands = 24;
constexpr int kCepstra = 12;                   // c1..c12: the envelope, without c0 (the level)
constexpr double kLowHz = 60, kHighHz = 5000;  // the band both voices carry at 11,025 Hz
constexpr double kFloorDb = 50;                // below the loudest band: 8-bit hiss is not spectrum
constexpr double kSpeechDb = 40;               // frames further below the loudest one are silence

// Triangular filters on the mel scale, as weights per FFT bin.
std::vector<std::vector<double>> melFilters() {
    std::vector<double> centre(kMelBands + 2);
    for (int b = 0; b < kMelBands + 2; ++b) {
        // kMelBands + 2 edges, evenly spaced in mel from 60 to 5,000 Hz. Filter b rises from edge
        // b to its peak at b + 1 and falls to b + 2.
        double m = mel(kLowHz) + (mel(kHighHz) - mel(kLowHz)) * b / (kMelBands + 1);
        centre[b] = 700 * (std::pow(10, m / 2595) - 1);
    }
    std::vector<std::vector<double>> w(kMelBands, std::vector<double>(kCepFft / 2 + 1, 0));
    for (int b = 0; b < kMelBands; ++b)
        for (int k = 0; k <= kCepFft / 2; ++k) {
            // Each bin is 11025/512 ≈ 21.5 Hz wide.
            double hz = double(k) * kRate / kCepFft;
            double up = (hz - centre[b]) / (centre[b + 1] - centre[b]);
            double down = (centre[b + 2] - hz) / (centre[b + 2] - centre[b + 1]);
            w[b][k] = std::max(0.0, std::min(up, down));
        }
    return w;
}

// Mean power under each filter, per 10 ms frame.
std::vector<std::vector<double>> melPowers(const Sound& s) {
    // Built once, on the first call.
    static const auto filters = melFilters();
    std::vector<std::vector<double>> out;
    for (int from = 0; from + kCepWindow <= int(s.size()); from += kHop) {
        std::vector<std::complex<double>> a(kCepFft);
        for (int n = 0; n < kCepWindow; ++n)
            a[n] = s[from + n] * (0.54 - 0.46 * std::cos(2 * M_PI * n / (kCepWindow - 1)));
        fft(a);
        std::vector<double> bands(kMelBands, 0);
        for (int b = 0; b < kMelBands; ++b) {
            double weight = 0;
            for (int k = 0; k <= kCepFft / 2; ++k) {
                bands[b] += filters[b][k] * std::norm(a[k]);
                weight += filters[b][k];
            }
            // Dividing by the filter's weight gives mean, not summed, power, so wide high filters
            // do not outweigh narrow low ones.
            bands[b] /= weight;
        }
        out.push_back(bands);
    }
    return out;
}

double total(const std::vector<double>& bands) {
    double sum = 0;
    for (double v : bands) sum += v;
    return sum;
}

}  // namespace

Cepstra melCepstra(const Sound& s) {
    const auto powers = melPowers(s);
    // Starting at 1e-30 keeps an all-silent sound away from a zero floor and log of zero.
    double loudestBand = 1e-30, loudest = 1e-30;
    for (const auto& f : powers) {
        loudest = std::max(loudest, total(f));
        for (double v : f) loudestBand = std::max(loudestBand, v);
    }
    const double floor = loudestBand * std::pow(10, -kFloorDb / 10);
    Cepstra out;
    for (size_t f = 0; f < powers.size(); ++f) {
        // Skips frames whose total power is below 1e-4 of the loudest frame's; out.at keeps the
        // original frame index.
        if (total(powers[f]) < loudest * std::pow(10, -kSpeechDb / 10)) continue;
        std::vector<double> db(kMelBands);
        for (int b = 0; b < kMelBands; ++b) db[b] = 10 * std::log10(std::max(powers[f][b], floor));
        // Orthonormal DCT-II, so the coefficients keep the bands' dB scale.
        std::vector<float> c(kCepstra);
        for (int d = 1; d <= kCepstra; ++d) {
            double sum = 0;
            for (int b = 0; b < kMelBands; ++b)
                sum += db[b] * std::cos(M_PI * d * (b + 0.5) / kMelBands);
            c[d - 1] = float(sum * std::sqrt(2.0 / kMelBands));
        }
        out.frames.push_back(c);
        out.at.push_back(int(f));
    }
    return out;
}

double cepstralDistance(const Cepstra& a, const Cepstra& b, int i, int j) {
    double d = 0;
    for (int k = 0; k < kCepstra; ++k) {
        double x = a.frames[i][k] - b.frames[j][k];
        d += x * x;
    }
    // The DCT is orthonormal, so the squared coefficient differences equal the squared dB
    // differences of the band spectra rebuilt from c1..c12. Dividing by the 24 bands, not the 12
    // coefficients, gives an RMS per band.
    return std::sqrt(d / kMelBands);
}

std::vector<std::pair<int, int>> cepstralPath(const Cepstra& a, const Cepstra& b) {
    const int n = int(a.frames.size()), m = int(b.frames.size());
    if (!n || !m) return {};
    const double inf = std::numeric_limits<double>::infinity();
    // The n × m cost table grows with the product of both lengths. Each cell adds its frame
    // distance to the cheapest of its left, upper and diagonal neighbours.
    std::vector<double> cost(size_t(n) * m, inf);
    auto at = [&](int i, int j) -> double& { return cost[size_t(i) * m + j]; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            double best = i == 0 && j == 0 ? 0 : inf;
            if (i > 0) best = std::min(best, at(i - 1, j));
            if (j > 0) best = std::min(best, at(i, j - 1));
            if (i > 0 && j > 0) best = std::min(best, at(i - 1, j - 1));
            at(i, j) = best + cepstralDistance(a, b, i, j);
        }
    std::vector<std::pair<int, int>> path;
    // Backtracks from the last pair along the cheapest predecessor, with ties going diagonal
    // first, then up. Each step lowers i or j, so it ends at (0, 0).
    for (int i = n - 1, j = m - 1;;) {
        path.push_back({i, j});
        if (i == 0 && j == 0) break;
        double diag = i > 0 && j > 0 ? at(i - 1, j - 1) : inf;
        double up = i > 0 ? at(i - 1, j) : inf, left = j > 0 ? at(i, j - 1) : inf;
        if (diag <= up && diag <= left)
            --i, --j;
        else if (up <= left)
            --i;
        else
            --j;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

double melCepstralDistance(const Cepstra& a, const Cepstra& b) {
    auto path = cepstralPath(a, b);
    double sum = 0;
    for (auto [i, j] : path) sum += cepstralDistance(a, b, i, j);
    // Dividing by the path length keeps long detours from inflating the score; an empty sequence
    // gives 0.
    return path.empty() ? 0 : sum / double(path.size());
}

}  // namespace voicecheck
