// One line of MBROLA phoneme input: "; comment", "name duration [position frequency]...", "#".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mbrsynth {

struct PitchPoint {
    double position;  // percent of the phoneme, 0..100
    double hz;
};

struct Line {
    enum Kind { Nothing, Phoneme, Flush, Bad } kind = Nothing;
    std::string name;
    double ms = 0;
    std::vector<PitchPoint> pitch;
    std::string why;  // for Bad
};

// Longest phoneme we play; longer asks are refused rather than rendered for hours.
constexpr double kLongestPhonemeMs = 60000;

Line parseLine(std::string_view text);

}  // namespace mbrsynth
