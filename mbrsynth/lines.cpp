/*
 * Turns one line of input text into a Line after splitting it on blanks, tabs and carriage
 * returns. An empty line or one starting with ';' gives a default Line, and "#" gives a flush.
 * Anything else is a phoneme with a duration and pitch pairs, and any problem gives a Bad line
 * with its reason.
 */
#include "lines.h"

#include <cmath>
#include <cstdlib>

namespace mbrsynth {
namespace {

std::vector<std::string> fields(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
        if (j > i) out.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole field must be read and be finite: "12ms" fails, while "1e2" gives 100.
bool number(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end != s.c_str() && *end == '\0' && std::isfinite(v);
}

Line bad(std::string why) {
    Line l;
    l.kind = Line::Bad;
    l.why = std::move(why);
    return l;
}

}  // namespace

Line parseLine(std::string_view text) {
    std::vector<std::string> f = fields(text);
    // A field is never empty, so f[0][0] exists; ";x" counts as a comment.
    if (f.empty() || f[0][0] == ';') return {};
    if (f[0] == "#") {
        Line l;
        l.kind = Line::Flush;
        return l;
    }
    if (f.size() < 2) return bad("no duration for phoneme " + f[0]);
    if (f[0].size() > 8) return bad("phoneme name too long: " + f[0].substr(0, 16));
    Line l;
    l.kind = Line::Phoneme;
    l.name = f[0];
    if (!number(f[1], l.ms) || l.ms < 0) return bad("bad duration for " + f[0] + ": " + f[1]);
    if (l.ms > kLongestPhonemeMs) return bad("duration out of range for " + f[0] + ": " + f[1]);
    // Name and duration plus whole pairs make an even count: "a 80 50 120" passes, "a 80 50"
    // fails.
    if (f.size() % 2 != 0) return bad("pitch position without frequency after " + f[0]);
    for (size_t i = 2; i + 1 < f.size(); i += 2) {
        PitchPoint p{};
        if (!number(f[i], p.position) || !number(f[i + 1], p.hz) || p.hz <= 0 || p.hz > 2000)
            return bad("bad pitch point after " + f[0] + ": " + f[i] + " " + f[i + 1]);
        // Positions are clamped to 0..100 (130 becomes 100); the frequency must lie above 0 and at
        // most 2000.
        if (p.position < 0) p.position = 0;
        if (p.position > 100) p.position = 100;
        l.pitch.push_back(p);
    }
    return l;
}

}  // namespace mbrsynth
