// The voice's own pitch period at the end of a stretch of samples: cuts and endings keep to it.
#include <algorithm>
#include <cmath>

#include "synth/tlTradut_state.h"

namespace tlTradut {

namespace {

constexpr size_t kSpan = 200;  // samples compared with those a period earlier
// Quieter than about 3 steps of 8-bit sound: nothing to keep in step with.
constexpr double kQuietPower = 9.0;

// Normalised correlation of the last kSpan samples with those `lag` earlier, each less its mean.
double likeness(const uint8_t* end, size_t lag) {
    const uint8_t* x = end - kSpan;
    const uint8_t* y = x - lag;
    double mx = 0, my = 0;
    for (size_t i = 0; i < kSpan; ++i) mx += x[i], my += y[i];
    mx /= kSpan;
    my /= kSpan;
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = 0; i < kSpan; ++i) {
        double a = x[i] - mx, b = y[i] - my;
        xy += a * b;
        xx += a * a;
        yy += b * b;
    }
    if (xx < kQuietPower * kSpan || yy < kQuietPower * kSpan) return 0;
    return xy / std::sqrt(xx * yy);
}

}  // namespace

size_t periodBefore(const uint8_t* samples, size_t end) {
    if (end < kSpan + kLongestPeriod) return 0;
    // Most pauses follow a unit cut short and faded, or a consonant: quiet, no period.
    double mean = 0, power = 0;
    for (size_t i = end - kSpan; i < end; ++i) mean += samples[i];
    mean /= kSpan;
    for (size_t i = end - kSpan; i < end; ++i) power += (samples[i] - mean) * (samples[i] - mean);
    if (power < kQuietPower * kSpan) return 0;
    size_t best = 0;
    double top = 0.8;  // a clear repeat, or no period at all
    for (size_t lag = kShortestPeriod; lag <= kLongestPeriod; ++lag) {
        double r = likeness(samples + end, lag);
        if (r > top) top = r, best = lag;
    }
    return best;
}

void dieAway() {
    if (!state.output) return;
    // The word pause may already stand between the voice and the pause: it goes after.
    const size_t wordPause = size_t(std::max(state.wordPause, 0) / 100 * 100);
    size_t end = state.fill;
    if (wordPause && end >= kHeaderSize + wordPause &&
        std::all_of(state.output.get() + end - wordPause, state.output.get() + end,
                    [](uint8_t v) { return v == 128; }))
        end -= wordPause;
    const size_t period = periodBefore(state.output.get() + kHeaderSize, end - kHeaderSize);
    if (!period) return;
    // The last period again and again, under a half cosine falling to silence: the voice
    // decays the way it would have gone on, from where it stopped.
    uint8_t last[kLongestPeriod];
    std::copy_n(state.output.get() + end - period, period, last);
    const size_t silence = state.fill - end;
    state.fill = end;
    const size_t length = kDieAwayPeriods * period;
    uint8_t piece[kLongestPeriod];
    for (size_t done = 0; done < length; done += period) {
        for (size_t i = 0; i < period; ++i) {
            double gain = 0.5 + 0.5 * std::cos(M_PI * double(done + i + 1) / double(length));
            piece[i] = uint8_t(std::lround(128 + (last[i] - 128) * gain));
        }
        appendSamples(piece, period);
    }
    appendSilence(int32_t(silence));
}

}  // namespace tlTradut
