// Phoneme lists to MBROLA input lines: durations, pitch targets and bridges for diphones the
// database lacks.
#include <cmath>
#include <cstdlib>

#include "voice/uttsProsodia_state.h"

namespace uttsProsodia {

namespace {

// A line starting with '>' stretches durations to 145% and moves the pitch to the stressed state.
// A line starting with stretchEnd sets the stretch back to 100%.
constexpr char stressMarker = '>';
constexpr char stretchEnd = '\xA8';

// Carries state from line to line within one call. pitchState is 0 before a word's first pitch
// point, 1 after it, 2 at the stress, and 3 after the stress point.
struct Utterance {
    std::string pattern = "555";
    int pitchState = 0;
    int stretch = 100;
    int wordLength = 0;
    std::string previousPhoneme = "_";
    std::string currentPhoneme;
    double durationFactor = 1, pitchFactor = 1;
    std::vector<std::string> out;
};

std::string target(const Utterance& u, int position, char digit) {
    if (digit < '0' || digit > '9') return "";
    const int level = state().pitchLevels[digit - '0'];
    if (level == 0) return "";
    // The level from the table scales the base pitch in percent. For example, level 100, base 230
    // and factor 1 give 23000 / 100 = 230, so the point is "50 230". A level of 0, or a character
    // that is not a digit, gives no point.
    const double hz = std::trunc(level * u.pitchFactor * state().basePitch);
    return std::to_string(position) + " " + std::to_string(static_cast<long long>(hz) / 100);
}

// A word's first phoneme gets pattern[0] at 50%. The first phoneme after the stress gets
// pattern[1] at 80%, and the word's last phoneme after that gets pattern[2]. In state 1 no point
// is added until a stress marker sets state 2.
std::string pitchPoint(Utterance& u, bool isLast) {
    switch (u.pitchState) {
        case 0:
            u.pitchState = 1;
            return target(u, 50, u.pattern[0]);
        case 2:
            u.pitchState = 3;
            return target(u, 80, u.pattern[1]);
        case 3:
            return isLast ? target(u, 50, u.pattern[2]) : "";
        default:
            return "";
    }
}

// A bridge before the line when the database has no diphone for the pair.
void checkDiphone(Utterance& u, const std::string& line) {
    // An empty current phoneme, from a blank entry, skips the check. The bridge is pushed before
    // the caller pushes the line: silence after "r2" when the database has "r2-_", otherwise "y"
    // when it has prev-y, otherwise silence of 50 ms.
    if (u.currentPhoneme.empty()) return;
    const std::string& prev = u.previousPhoneme;
    if (!hasDiphone(prev + "-" + u.currentPhoneme)) {
        if (prev == "r2" && hasDiphone(prev + "-_"))
            u.out.push_back("_ 50");
        else if (hasDiphone(prev + "-y"))
            u.out.push_back("y 50");
        else
            u.out.push_back("_ 50");
    }
    if (!line.empty()) u.previousPhoneme = u.currentPhoneme;
}

std::string phonemeLine(Utterance& u, std::string line, bool isLast) {
    if (line[0] == stressMarker) {
        u.stretch = 145;
        line.erase(0, 1);
        if (!line.empty() && line[0] == stretchEnd) line.erase(0, 1);
        u.pitchState = 2;
    } else if (line[0] == stretchEnd) {
        line.erase(0, 1);
        u.stretch = 100;
    }
    if (line.empty()) return line;
    int d;
    // A lone "_" becomes 100 ms of silence, and "_ n" takes n ms. Any other silence name is looked
    // up in the duration table.
    if (line[0] == '_') {
        if (line == "_") line = "_ 100";
        d = line.size() > 1 && line[1] == ' ' ? std::atoi(line.c_str() + 2) : phonemeDuration(line);
        line = "_";
    } else {
        d = phonemeDuration(line);
        // Phonemes before the stress in long words are shortened. wordLength is the length of the
        // word's ";text" line: over 13 gives 80%, over 9 gives 90%.
        if (u.pitchState < 2) {
            if (u.wordLength > 13)
                d = d * 80 / 100;
            else if (u.wordLength > 9)
                d = d * 90 / 100;
        }
    }
    u.currentPhoneme = line;
    // For example, d = 80, stretch 145 and factor 1 give 11600 / 100 = 116 ms.
    const auto ms = static_cast<long long>(std::trunc(d * u.stretch * u.durationFactor)) / 100;
    line += " " + std::to_string(ms);
    const std::string p = pitchPoint(u, isLast);
    if (!p.empty()) line += " " + p;
    return line;
}

}  // namespace

std::vector<std::string> buildMbrolaLines(const std::vector<std::string>& phonemes,
                                          double durationFactor, double pitchFactor) {
    Utterance u;
    u.durationFactor = durationFactor;
    u.pitchFactor = pitchFactor;
    for (std::size_t i = 0; i < phonemes.size(); ++i) {
        std::string line = phonemes[i];
        // A phoneme is last when the next entry is empty, which ends the word, or when no entry
        // follows.
        const bool isLast = i + 1 == phonemes.size() || phonemes[i + 1].empty();
        if (line.empty()) {
            u.stretch = 100;
            u.currentPhoneme.clear();
        } else if (line[0] == ';' && line.size() >= 5 && line[4] == '|') {
            u.pattern = line.substr(1, 3);
            line = ";" + line.substr(5);
            u.wordLength = static_cast<int>(line.size());
            u.pitchState = 0;
        } else {
            line = phonemeLine(u, line, isLast);
            // A stress marker with no name (a rule output that starts with "&") marks the
            // phoneme after it; it is no line of its own.
            if (line.empty()) continue;
        }
        checkDiphone(u, line);
        u.out.push_back(line);
    }
    return u.out;
}

}  // namespace uttsProsodia
