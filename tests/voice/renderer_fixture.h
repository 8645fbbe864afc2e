// The renderer as the voice package sees it: loaded through the binding, on the built database.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "voice/mbrola.h"

namespace renderer_test {

inline std::string databasePath() {
    return SONATECA_BINARY_DIR "/share/teluva/voz/br4";
}

class Renderer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(mbrola::loadMbrola());
        std::string db = databasePath();
        ASSERT_EQ(mbrola::entry.init_MBR(db.data()), 0) << error();
    }
    void TearDown() override {
        if (mbrola::mbrolaLoaded()) mbrola::entry.close_MBR();
        mbrola::unloadMbrola();
    }

    static std::string error() {
        char buf[256] = {};
        mbrola::entry.lastErrorStr_MBR(buf, sizeof buf);
        return buf;
    }

    static void write(std::string text) { mbrola::entry.write_MBR(text.data()); }

    // Everything that is ready now.
    static std::vector<int16_t> drain() {
        std::vector<int16_t> out;
        int16_t buf[16000];
        for (int n; (n = mbrola::entry.read_MBR(buf, 16000)) > 0;)
            out.insert(out.end(), buf, buf + n);
        return out;
    }

    // How many samples are ready now, read and dropped (the output of a long input would
    // otherwise fill the test's own memory).
    static size_t drainCount() {
        size_t n = 0;
        int16_t buf[16000];
        for (int got; (got = mbrola::entry.read_MBR(buf, 16000)) > 0;) n += size_t(got);
        return n;
    }

    // The lines, flushed, rendered whole.
    static std::vector<int16_t> render(const std::string& lines) {
        mbrola::entry.reset_MBR();
        write(lines + "\n");
        mbrola::entry.flush_MBR();
        return drain();
    }
};

// Samples from the first to the last one above 0.3 % of the peak.
inline int soundingLength(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    int floor = std::max(1, peak * 3 / 1000);
    auto loud = [&](int16_t v) { return std::abs(int(v)) > floor; };
    auto first = std::find_if(s.begin(), s.end(), loud);
    auto last = std::find_if(s.rbegin(), s.rend(), loud);
    if (first == s.end()) return 0;
    return int(s.rend() - last) - int(first - s.begin());
}

// Fundamental frequency around a sample by normalised autocorrelation, looking for lags
// between half and twice the expected period.
inline double pitchAround(const std::vector<int16_t>& s, int centre, double expectHz) {
    int expect = int(16000 / expectHz), lo = expect / 2, hi = expect * 2, span = 3 * expect;
    double best = -1;
    int bestLag = 0;
    std::vector<double> score(size_t(hi + 2), 0);
    for (int lag = lo; lag <= hi + 1; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (int i = centre - span / 2; i < centre + span / 2; ++i) {
            if (i < 0 || i + lag >= int(s.size())) continue;
            xy += double(s[size_t(i)]) * s[size_t(i + lag)];
            xx += double(s[size_t(i)]) * s[size_t(i)];
            yy += double(s[size_t(i + lag)]) * s[size_t(i + lag)];
        }
        score[size_t(lag)] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
    }
    for (int lag = lo + 1; lag <= hi; ++lag)
        if (score[size_t(lag)] > best) {
            best = score[size_t(lag)];
            bestLag = lag;
        }
    // Parabolic refinement between the neighbouring lags.
    double a = score[size_t(bestLag - 1)], b = score[size_t(bestLag)],
           c = score[size_t(bestLag + 1)];
    double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
    return 16000.0 / (bestLag + shift);
}

}  // namespace renderer_test
