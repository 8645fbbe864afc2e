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

// Each carrier is rendered afresh after this lead-in, so a unit does not depend on what was
// cut before it. What espeak-ng rendered just before changes a carrier's vowels: after a
// lead-in at its own default pitch (50) they come out as in its running speech (the
// mel-cepstral distance of the vowel frames from its sentences fell by about a third); after
// one at the carrier's pitch, or none, they come out further from it.
const LeadIn kLeadIn{"[[a]]", 50, 0};

std::string bare(std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](char ch) { return ch == '\'' || ch == '~'; }),
            s.end());
    return s;
}

// After the stress a and u are said reduced, [ɐ] and [ʊ], as espeak says them at a word's end.
// Its final [i] (y) is left full: cut from a carrier it came out further from espeak's own
// words than the full i.
std::string reducedOf(const std::string& e) {
    if (e == "a") return "&";
    if (e == "u") return "U";
    return e;
}

// espeak-ng's own phoneme for a vowel and the semivowel after it, when it has one: its
// diphthongs glide as in its words, where the vowel and the semivowel said apart do not.
std::string diphthongOf(const std::string& vowel, const std::string& semivowel, bool nasal) {
    struct Diphthong {
        const char *vowel, *semivowel, *espeak;
        bool nasal;
    };
    static const Diphthong table[] = {
        {"a", "w", "aU", false}, {"a", "j", "aI", false},  {"E", "w", "EU", false},
        {"E", "j", "EI", false}, {"e", "w", "eU", false},  {"e", "j", "eI", false},
        {"i", "w", "iU", false}, {"O", "j", "OI", false},  {"o", "j", "oI", false},
        {"u", "j", "uI", false}, {"&~", "w", "&U~", true}, {"o", "j", "oI~", true}};
    for (const Diphthong& d : table)
        if (d.nasal == nasal && vowel == d.vowel && semivowel == d.semivowel) return d.espeak;
    return "";
}

// The phonemes of the carrier in order, and where the unit's own begin.
struct Carrier {
    std::vector<std::string> phonemes;
    size_t first = 0, count = 0;
    bool sustained = false;  // the unit's last vowel goes on after it, so it ends steady
};

// The flank before the unit carries the stress when the unit's vowel must not. When
// `sustained`, a unit ending in a vowel has the same vowel again after it, so the cut falls
// inside a steady vowel rather than where its voice dies away before a stop.
Carrier layout(const Unit& u, const UnitSet& set, bool sustained = false) {
    Carrier c;
    // s and z alone are a syllable's coda (casca, mesmo, os dias): cut from the first of two,
    // after a stressed vowel, they end steady instead of running into the next vowel's onset.
    const Symbol* only = u.symbols.size() == 1 ? u.symbols.front() : nullptr;
    if (only && (only->name == "s" || only->name == "z")) {
        c.phonemes = {"'a"};
        c.first = 1;
        c.phonemes.insert(c.phonemes.end(), only->espeak.begin(), only->espeak.end());
        c.count = c.phonemes.size() - c.first;
        c.phonemes.insert(c.phonemes.end(), only->espeak.begin(), only->espeak.end());
        c.phonemes.push_back("a");
        return c;
    }
    if (set.stressed) {
        c.phonemes.push_back(vowelLike(u.symbols.front()) ? "t" : "a");
    } else {
        c.phonemes.push_back("'a");
        if (vowelLike(u.symbols.front())) c.phonemes.push_back("t");
    }
    c.first = c.phonemes.size();
    bool stressed = !set.stressed;
    for (size_t i = 0; i < u.symbols.size(); ++i) {
        const Symbol* s = u.symbols[i];
        for (std::string e : s->espeak) {
            // A nasal vowel's murmur gives way to the semivowel of its diphthong.
            if (e == "N" && i + 1 < u.symbols.size() && u.symbols[i + 1]->kind == Kind::Semivowel)
                continue;
            bool vowel = s->kind == Kind::Vowel && !stressed;
            if (set.reduced && s->kind == Kind::Vowel) e = reducedOf(e);
            c.phonemes.push_back(vowel ? "'" + e : e);
            stressed |= vowel;
        }
    }
    // A unit that ends in vowel and semivowel: espeak's diphthong where it has one.
    if (u.symbols.size() >= 2 && u.symbols.back()->kind == Kind::Semivowel &&
        u.symbols[u.symbols.size() - 2]->kind == Kind::Vowel && c.phonemes.size() - c.first >= 2) {
        std::string& vowel = c.phonemes[c.phonemes.size() - 2];
        bool stress = vowel[0] == '\'';
        std::string d =
            diphthongOf(bare(vowel) + (vowel.find('~') != std::string::npos ? "~" : ""),
                        c.phonemes.back(), u.symbols[u.symbols.size() - 2]->mark() == "TIL");
        if (!d.empty()) {
            c.phonemes.pop_back();
            c.phonemes.back() = (stress ? "'" : "") + d;
        }
    }
    c.count = c.phonemes.size() - c.first;
    c.sustained = sustained && u.symbols.back()->kind == Kind::Vowel;
    if (c.sustained) c.phonemes.push_back(bare(c.phonemes.back()));
    if (vowelLike(u.symbols.back())) c.phonemes.push_back("t");
    c.phonemes.push_back(stressed ? "a" : "'a");
    return c;
}

std::string carrierOf(const Carrier& c) {
    std::string text = "[[";
    for (size_t i = 0; i < c.phonemes.size(); ++i) text += (i ? "|" : "") + c.phonemes[i];
    return text + "]]";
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

// Two passes of an 8-sample moving average: the glottal pulses stand out of the ringing.
Samples lowPassed(const Samples& in) {
    Samples s = in;
    for (int pass = 0; pass < 2; ++pass) {
        Samples t(s.size());
        double sum = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            sum += s[i] - (i >= 8 ? s[i - 8] : 0);
            t[i] = float(sum / 8);
        }
        s = t;
    }
    return s;
}

// The pitch period of a flat-pitch rendering, from its autocorrelation over the loudest
// 100 ms; 0 when it is not voiced there.
int periodOf(const Samples& s) {
    const int n = 1100;
    if (int(s.size()) < n + 160) return 0;
    int best = 0;
    double bestSum = -1, sum = 0, mostSum = 0;
    for (int i = 0; i < int(s.size()); ++i) {
        sum += s[i] * s[i] - (i >= n ? s[i - n] * s[i - n] : 0);
        if (i >= n && i + 160 < int(s.size()) && sum > mostSum) mostSum = sum, best = i - n;
    }
    int period = 0;
    for (int lag = 70; lag <= 150; ++lag) {
        double xy = 0;
        for (int i = best; i < best + n; ++i) xy += s[i] * s[i + lag];
        if (xy > bestSum) bestSum = xy, period = lag;
    }
    return bestSum > 0.5 * mostSum ? period : 0;
}

// Whether the two periods around a sample repeat each other: voiced there.
bool voicedAt(const Samples& s, int at, int period, float quiet) {
    if (period == 0 || at - period < 0 || at + period >= int(s.size())) return false;
    double xy = 0, xx = 0, yy = 0;
    for (int i = at - period; i < at; ++i) {
        xy += s[i] * s[i + period];
        xx += s[i] * s[i];
        yy += s[i + period] * s[i + period];
    }
    return std::sqrt(xx / period) > quiet && xy > 0.6 * std::sqrt(xx * yy);
}

// A cut a fifth of a period before the glottal pulse nearest `at`: where the period's
// ringing has died down. Cutting every unit so, one unit's last period runs straight into
// the next unit's first pulse.
int beforePulse(const Samples& low, int at, int period, float sign) {
    int pulse = at;
    for (int i = std::max(0, at - period / 2); i < std::min(int(low.size()), at + period / 2); ++i)
        if (sign * low[i] > sign * low[pulse]) pulse = i;
    return std::max(0, pulse - period / 5);
}

bool isStop(const Symbol* s) {
    static const char* stops[] = {"p", "t", "k", "b", "d", "g", "tch", "dj", "ks"};
    return std::find(std::begin(stops), std::end(stops), s->name) != std::end(stops);
}

}  // namespace

std::string carrierOf(const Unit& u, const UnitSet& set) {
    return carrierOf(layout(u, set));
}

const std::vector<UnitSet>& unitSets() {
    static const std::vector<UnitSet> sets = {
        {'$', kDiphonePitch, 0.0f, true, false},
        {'!', 75, 2.0f, true, false},
        {'#', 62, -2.0f, false, true},
        {'%', 54, -2.5f, false, true},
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

Samples cutUnit(const Unit& u, const UnitSet& set, int wordsPerMinute, int spare,
                std::string& why) {
    Carrier c = layout(u, set, true);
    Rendering r = renderAfresh(carrierOf(c), Voice{wordsPerMinute, set.pitch, 0}, kLeadIn, true);
    int at = findUnit(c, r.events);
    if (at < 0 || size_t(at) + c.count >= r.events.size()) {
        // espeak made one vowel of the two: the carrier without the sustaining vowel.
        c = layout(u, set);
        r = renderAfresh(carrierOf(c), Voice{wordsPerMinute, set.pitch, 0}, kLeadIn, true);
        at = findUnit(c, r.events);
    }
    if (at < 0 || size_t(at) + c.count >= r.events.size()) {
        why = "espeak's events do not show " + carrierOf(c);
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
    if (vowelLike(u.symbols.back()) && !c.sustained) end = backOverQuiet(s, end, quiet);
    // A sustained vowel runs on into the carrier's repeat of it: the spare samples come from
    // there, at most to a period before the repeat ends.
    if (c.sustained && spare > 0 && size_t(at) + c.count + 1 < r.events.size())
        end = std::min(end + spare, r.events[at + c.count + 1].sample / 2 - 110);
    // Voiced edges are cut just before a glottal pulse and left as they are; others at a
    // rising zero crossing with a short fade.
    Samples low = lowPassed(s);
    int period = periodOf(low);
    float up = 0, down = 0;
    for (float v : low) up = std::max(up, v), down = std::max(down, -v);
    float sign = up >= down ? 1 : -1;
    bool voicedStart = voicedAt(s, start, period, quiet);
    bool voicedEnd = voicedAt(s, end, period, quiet);
    start = voicedStart ? beforePulse(low, start, period, sign) : nearCrossing(s, start);
    end = voicedEnd ? beforePulse(low, end, period, sign) : nearCrossing(s, end);
    if (end - start < 200 || end > int(s.size())) {
        why = "cut of " + carrierOf(c) + " came out too short";
        return {};
    }
    Samples piece(s.begin() + start, s.begin() + end);
    fadeEdges(piece, voicedStart ? 0 : 22, voicedEnd ? 0 : 44);
    return piece;
}

}  // namespace voicebuild
