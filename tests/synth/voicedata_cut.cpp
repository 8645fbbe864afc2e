// The wave output's pitch-period cut on the built-in voice as it is built: the cut looks 80 to
// 130 samples ahead for the next period at 11,025 Hz, so the voice's period must lie there, or
// the cut joins pieces of unequal periods and the voice comes out garbled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "synth/tlwav_steps.h"

namespace {

const std::string kDiphones = std::string(SONATECA_BINARY_DIR) + "/share/teluva/som/difones/";

// The diphones of one level by name.
std::map<std::string, std::vector<uint8_t>> diphones(int level) {
    const std::string base = kDiphones + "DIFONES" + std::to_string(level);
    std::ifstream ind(base + ".IND", std::ios::binary), dif(base + ".DIF", std::ios::binary);
    std::vector<uint8_t> index((std::istreambuf_iterator<char>(ind)), {});
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(dif)), {});
    std::map<std::string, std::vector<uint8_t>> out;
    for (size_t i = 0; i + 15 <= index.size(); i += 15) {
        const std::string name(index.begin() + i + 1, index.begin() + i + 1 + index[i]);
        const uint32_t length = index[i + 9] | index[i + 10] << 8;
        const uint32_t offset = index[i + 11] | index[i + 12] << 8 | index[i + 13] << 16 |
                                uint32_t(index[i + 14]) << 24;
        if (offset + length <= data.size())
            out[name].assign(data.begin() + offset, data.begin() + offset + length);
    }
    return out;
}

struct Periodicity {
    double mean = 0;  // of the best normalised autocorrelation of each voiced frame
    int medianPeriod = 0;
};

// Frames of 400 samples every 200; a voiced frame's best correlation with itself 50 to 200
// samples later.
Periodicity periodicity(const std::vector<uint8_t>& s) {
    constexpr int frame = 400, hop = 200, lo = 50, hi = 200;
    std::vector<double> best;
    std::vector<int> periods;
    for (size_t f = 0; f + frame + hi < s.size(); f += hop) {
        double energy = 0;
        for (int i = 0; i < frame; ++i) energy += (s[f + i] - 128.0) * (s[f + i] - 128.0);
        if (energy / frame < 100) continue;  // quiet
        double top = -1;
        int period = 0;
        for (int lag = lo; lag <= hi; ++lag) {
            double sum = 0, other = 0;
            for (int i = 0; i < frame; ++i) {
                const double a = s[f + i] - 128.0, b = s[f + i + lag] - 128.0;
                sum += a * b;
                other += b * b;
            }
            const double r = other > 0 ? sum / std::sqrt(energy * other) : 0;
            if (r > top) {
                top = r;
                period = lag;
            }
        }
        best.push_back(top);
        periods.push_back(period);
    }
    Periodicity p;
    if (best.empty()) return p;
    for (double b : best) p.mean += b;
    p.mean /= static_cast<double>(best.size());
    std::sort(periods.begin(), periods.end());
    p.medianPeriod = periods[periods.size() / 2];
    return p;
}

TEST(VoiceData, ThePitchPeriodCutKeepsTheVoicePeriodic) {
    for (int level = 1; level <= 5; ++level) {
        const auto set = diphones(level);
        std::vector<uint8_t> vowels;
        for (const char* name : {"$A", "$E", "$I", "$O", "$U", "$ACIRC", "$ECIRC", "$OCIRC"}) {
            auto it = set.find(name);
            ASSERT_NE(it, set.end()) << level << " " << name;
            vowels.insert(vowels.end(), it->second.begin(), it->second.end());
        }
        const Periodicity whole = periodicity(vowels);
        // Well inside what the cut looks for, whatever the vowel's small drift.
        EXPECT_GE(whole.medianPeriod, 90) << "level " << level;
        EXPECT_LE(whole.medianPeriod, 120) << "level " << level;
        std::vector<uint8_t> cut = vowels;
        cut.resize(tlwav::cutPitchPeriods(cut.data(), static_cast<uint32_t>(cut.size()), 8, 11025));
        const Periodicity shortened = periodicity(cut);
        EXPECT_LT(cut.size(), vowels.size() * 2 / 3) << "level " << level;
        // The joins between the eight vowels count too: a voice whose period the cut misses
        // falls to about 0.4.
        EXPECT_GE(shortened.mean, 0.6) << "level " << level << ": " << whole.mean << " before";
        EXPECT_GE(shortened.mean, whole.mean - 0.2) << "level " << level;
    }
}

}  // namespace
