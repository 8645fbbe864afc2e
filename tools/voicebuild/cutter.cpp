#include "cutter.h"

#include <algorithm>
#include <cmath>

#include "audio.h"
#include "render.h"

namespace voicebuild {
namespace {

bool vowelLike(const Symbol* s) {
    return s->kind != Kind::Consonant;
}

// espeak's pitch for the plain units: about 106 Hz, a period of 104 samples at 11,025 Hz.
// The wave output's speed-up cuts whole periods, looking for the next one 80 to 130 samples
// ahead; a lower voice (pitch 40 gave 139 samples) falls outside that and comes out garbled.
// Stressed units are about two semitones higher, post-stress ones a little lower and those
// at the end of a statement about two and a half lower, all inside that window.
constexpr int kDiphonePitch = 65;

// The phonemes of the carrier in order, and where the unit's own begin.
struct Carrier {
    std::vector<std::string> phonemes;
    size_t first = 0, count = 0;
};

// The flank before the unit carries the stress when the unit's vowel must not.
Carrier layout(const Unit& u, const UnitSet& set) {
    Carrier c;
    if (set.stressed) {
        c.phonemes.push_back(vowelLike(u.symbols.front()) ? "t" : "a");
    } else {
        c.phonemes.push_back("'a");
        if (vowelLike(u.symbols.front())) c.phonemes.push_back("t");
    }
    c.first = c.phonemes.size();
    bool stressed = !set.stressed;
    for (const Symbol* s : u.symbols)
        for (std::string e : s->espeak) {
            bool vowel = s->kind == Kind::Vowel && !stressed;
            if (set.reduced && s->kind == Kind::Vowel && e == "a") e = "&";
            c.phonemes.push_back(vowel ? "'" + e : e);
            stressed |= vowel;
        }
    c.count = c.phonemes.size() - c.first;
    if (vowelLike(u.symbols.back())) c.phonemes.push_back("t");
    c.phonemes.push_back(stressed ? "a" : "'a");
    return c;
}

std::string bare(std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](char ch) { return ch == '\'' || ch == '~'; }),
            s.end());
    return s;
}

// Index of the event that starts the unit's phonemes, or -1.
int findUnit(const Carrier& c, const std::vector<PhonemeEvent>& ev) {
    auto matches = [&](size_t at) {
        if (at + c.count > ev.size()) return false;
        for (size_t i = 0; i < c.count; ++i)
            if (bare(ev[at + i].name) != bare(c.phonemes[c.first + i])) return false;
        return true;
    };
    if (matches(c.first)) return int(c.first);
    for (size_t at = 0; at < ev.size(); ++at)
        if (matches(at)) return int(at);
    return -1;
}

// Energy of 5 ms around a sample.
float energy(const Samples& s, int at) {
    float sum = 0;
    int from = std::max(0, at - 27), to = std::min(int(s.size()), at + 28);
    for (int i = from; i < to; ++i) sum += s[i] * s[i];
    return to > from ? std::sqrt(sum / (to - from)) : 0;
}

// Moves from a phoneme boundary back over the quiet of a stop closure (at most 70 ms).
int backOverQuiet(const Samples& s, int at, float quiet) {
    int limit = std::max(0, at - 770);
    while (at > limit && energy(s, at - 28) < quiet) at -= 28;
    return at;
}

// The nearest rising zero crossing, so a piece starts and ends on a period edge.
int nearCrossing(const Samples& s, int at) {
    for (int d = 0; d < 120; ++d)
        for (int p : {at - d, at + d})
            if (p > 0 && p < int(s.size()) && s[p - 1] < 0 && s[p] >= 0) return p;
    return at;
}

bool isStop(const Symbol* s) {
    static const char* stops[] = {"p", "t", "k", "b", "d", "g", "tch", "dj", "ks"};
    return std::find(std::begin(stops), std::end(stops), s->name) != std::end(stops);
}

}  // namespace

const std::vector<UnitSet>& unitSets() {
    static const std::vector<UnitSet> sets = {
        {'$', kDiphonePitch, 0.0f, true, false},
        {'!', 78, 2.0f, true, false},
        {'#', 60, -2.0f, false, true},
        {'%', 52, -2.5f, false, true},
    };
    return sets;
}

bool inSet(const Unit& u, const UnitSet& set) {
    if (set.prefix == '$') return true;
    if (u.name == "$NN") return false;
    for (const Symbol* s : u.symbols)
        if (s->kind == Kind::Vowel) return true;
    return false;
}

std::string carrierOf(const Unit& u, const UnitSet& set) {
    Carrier c = layout(u, set);
    std::string text = "[[";
    for (size_t i = 0; i < c.phonemes.size(); ++i) text += (i ? "|" : "") + c.phonemes[i];
    return text + "]]";
}

Samples cutUnit(const Unit& u, const UnitSet& set, int wordsPerMinute, std::string& why) {
    Carrier c = layout(u, set);
    Rendering r = render(carrierOf(u, set), Voice{wordsPerMinute, set.pitch, 0}, true);
    int at = findUnit(c, r.events);
    if (at < 0 || size_t(at) + c.count >= r.events.size()) {
        why = "espeak's events do not show " + carrierOf(u, set);
        return {};
    }
    Samples s = halveRate(r.samples);
    float loud = 0;
    for (float v : s) loud = std::max(loud, std::fabs(v));
    float quiet = loud * 0.04f;
    int start = r.events[at].sample / 2, end = r.events[at + c.count].sample / 2;
    // A stop's event marks its release; its closure is taken along in front of it.
    if (isStop(u.symbols.front())) start = backOverQuiet(s, start, quiet);
    // A vowel before the flank's stop ends where its voice dies away, not at the release.
    if (vowelLike(u.symbols.back())) end = backOverQuiet(s, end, quiet);
    start = nearCrossing(s, start);
    end = nearCrossing(s, end);
    if (end - start < 200 || end > int(s.size())) {
        why = "cut of " + carrierOf(u, set) + " came out too short";
        return {};
    }
    Samples piece(s.begin() + start, s.begin() + end);
    fadeEdges(piece, 22, 44);
    return piece;
}

}  // namespace voicebuild
