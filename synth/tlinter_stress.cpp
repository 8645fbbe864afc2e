// Stress of a word without written accent: scanning from the end, a small state
// machine finds the stressed vowel and turns it to upper case.
#include <cstring>

#include "synth/tlinter_internal.h"

namespace tlinter {

namespace {

enum StressState {
    kStart = 0,         // skipping final consonants
    kEndsLNRXZ = 1,     // word ends in l, n, r, x or z
    kEndsM = 2,         // word ends in m
    kFinalIU = 3,       // a final i or u was seen
    kEndsS = 4,         // word ends in s
    kFinalAEO = 5,      // a final a, e or o was seen
    kStressNext = 6,    // stress the vowel one place to the right
    kStressSecond = 7,  // stress the vowel two places to the right
    kIUBeforeEnd = 8,   // an i or u stands before the final vowel
};

bool oneOf(char c, const char* set) {
    return c != '\0' && std::strchr(set, c);
}

bool afterGuQu(int k) {
    return wordAt(k) == 'u' && oneOf(wordAt(k - 1), "gq");
}

// The u of "que", "gue" is no vowel: "toque", "sangue" stay paroxytones.
bool silentU(int k) {
    return afterGuQu(k) && is(wordAt(k + 1), kFront);
}

// The vowel before a final i or u: a consonant, or the u of "gu"/"qu", leaves
// the stress on the i or u ("tatu", "aqui"); a vowel takes it ("pai").
int afterFinalIU(int k) {
    if (is(wordAt(k), kConsonant) || afterGuQu(k)) return kStressSecond;
    return kStressNext;
}

int afterIUBeforeEnd(int k) {
    if (is(wordAt(k), kConsonant) || afterGuQu(k)) return kStressSecond;
    const char c2 = wordAt(k + 2), c3 = wordAt(k + 3);
    const bool digraph = (c2 == 'n' && c3 == 'h') || (c2 == 'r' && c3 == 'r');
    const bool closed = is(c3, kConsonant) && c3 != 'h';
    if (oneOf(c2, "lmnrz") && (digraph || closed)) return kStressSecond;
    return kStressNext;
}

int step(int st, int k) {
    const char c = wordAt(k);
    switch (st) {
        case kStart:
            if (oneOf(c, "aeo")) return kFinalAEO;
            if (oneOf(c, "iu")) return kFinalIU;
            if (oneOf(c, "lnrxz")) return kEndsLNRXZ;
            if (c == 'm') return kEndsM;
            if (c == 's') return kEndsS;
            return kStart;
        case kEndsLNRXZ:
            return is(c, kVowel) ? kStressNext : kEndsLNRXZ;
        case kEndsM:
            if (oneOf(c, "ae")) return kFinalAEO;
            if (oneOf(c, "iu")) return kFinalIU;
            if (c == 'o') return kStressNext;
            return kEndsM;
        case kFinalIU:
            return afterFinalIU(k);
        case kEndsS:
            if (oneOf(c, "aeo")) return kFinalAEO;
            if (oneOf(c, "iu")) return kFinalIU;
            return kEndsS;
        case kFinalAEO:
            if (oneOf(c, "aeo")) return kStressNext;
            if (silentU(k)) return kFinalAEO;
            if (oneOf(c, "iu")) return kIUBeforeEnd;
            return kFinalAEO;
        case kIUBeforeEnd:
            return afterIUBeforeEnd(k);
    }
    return st;
}

void stressAt(int k) {
    State& s = state();
    if (k >= 1 && k <= s.length) s.word[k] = upperAscii(s.word[k]);
}

}  // namespace

void markStress() {
    State& s = state();
    if (s.accentFlag) return;
    if (!(s.vowelCount > 1 || (s.vowelCount == 1 && wordAt(s.length) == 'l'))) return;
    int st = kStart;
    // The scan runs two steps past the first letter, so that a stress falling on
    // it ("ovo", "isto", "uva") is still carried out.
    for (int k = s.length; k >= -1; --k) {
        if (st == kStressNext) return stressAt(k + 1);
        if (st == kStressSecond) return stressAt(k + 2);
        if (k < 1) {
            // Nothing stands before a first i or u: it carries the stress itself.
            if (st != kFinalIU && st != kIUBeforeEnd) return;
            st = kStressSecond;
            continue;
        }
        st = step(st, k);
    }
}

}  // namespace tlinter
