// Rewriting a word into phoneme units by the first rule of its letter's bucket
// whose match and contexts fit.
#include <cstring>

#include "synth/tlinter_internal.h"

namespace tlinter {

namespace {

// Lowercases c before the set search; the NUL test keeps strchr from matching the set's own
// terminator.
bool inSet(char c, const char* lowerSet) {
    return c != '\0' && std::strchr(lowerSet, lowerAscii(c));
}

// Word positions are 1-based, so 0 and length+1 are the borders just outside the word.
bool inside(int j) {
    return j >= 1 && j <= state().length;
}

bool literalAt(int j, char expected) {
    return inside(j) && upperAscii(wordAt(j)) == expected;
}

bool vowelOrAccent(int j) {
    return is(wordAt(j), kVowel) || is(wordAt(j), kAccent);
}

// A class of one letter, or an accent mark just after such a letter: moves j left.
bool takeLeft(int& j, std::uint16_t cls) {
    if (is(wordAt(j), cls)) {
        j -= 1;
        return true;
    }
    // An accent mark at j counts together with the letter before it, so both are consumed.
    if (is(wordAt(j), kAccent) && is(wordAt(j - 1), cls)) {
        j -= 2;
        return true;
    }
    return false;
}

// Consumes one left-context symbol moving j leftward, or returns false: '#' one or more vowels or
// accents, '%' the word start, ']' a back letter, '_' the word start or a vowel, '|' n, r or s,
// any other an uppercase literal.
bool leftSymbol(char sym, int& j) {
    switch (sym) {
        case '#':
            if (!inside(j) || !vowelOrAccent(j)) return false;
            while (inside(j) && vowelOrAccent(j)) --j;
            return true;
        case '%':
            return !inside(j);
        case ']':
            return inside(j) && takeLeft(j, kBack);
        case '_':
            if (j < 1) return true;
            return takeLeft(j, kVowel);
        case '|':
            if (j < 1 || !inSet(wordAt(j), "nrs")) return false;
            --j;
            return true;
        default:
            if (!literalAt(j, sym)) return false;
            --j;
            return true;
    }
}

// The mirror of leftSymbol moving rightward; '*' and '[' only look at j without advancing it, and
// '\\' matches with or without an s.
bool rightSymbol(char sym, int& j) {
    const char c = wordAt(j);
    switch (sym) {
        case '#':
            if (!inside(j) || !vowelOrAccent(j)) return false;
            while (inside(j) && vowelOrAccent(j)) ++j;
            return true;
        case '%':
            return !inside(j);
        case '&':
            if (!inside(j) || !inSet(c, "lmnrz")) return false;
            ++j;
            return true;
        case '*':
            return inside(j) && is(c, kConsonant) && lowerAscii(c) != 'r' && lowerAscii(c) != 'l';
        case '+':
            if (!inside(j) || !is(c, kFront)) return false;
            ++j;
            if (inside(j) && is(wordAt(j), kAccent)) ++j;
            return true;
        case '[':
            // True at length+1, the slot just past the last letter, or on a consonant other than
            // h.
            return j == state().length + 1 ||
                   (inside(j) && is(c, kConsonant) && lowerAscii(c) != 'h');
        case '\\':
            if (inside(j) && lowerAscii(c) == 's') ++j;
            return true;
        default:
            if (!literalAt(j, sym)) return false;
            ++j;
            return true;
    }
}

// literalAt uppercases the word letter, so only uppercase letters in foco can match.
bool focoMatches(const std::string& foco, int position) {
    for (std::size_t i = 0; i < foco.size(); ++i)
        if (!literalAt(position + static_cast<int>(i), foco[i])) return false;
    return true;
}

// Rules are bucketed by the uppercase byte of their first letter, 32 to 95; the first rule in list
// order that fits wins, so the order of the rules file decides ties.
const regra* chooseRule(int position) {
    const int x = static_cast<unsigned char>(upperAscii(wordAt(position)));
    if (x < bucketBase || x >= bucketBase + bucketCount) return nullptr;
    for (const regra* r = state().buckets[x - bucketBase]; r; r = r->proxima) {
        if (!focoMatches(r->foco, position)) continue;
        if (!leftContextMatches(r->antes, position - 1)) continue;
        if (rightContextMatches(r->depois, position + static_cast<int>(r->foco.size()))) return r;
    }
    return nullptr;
}

// Only the first vowel is raised: with a unit "ew", e becomes E and w stays.
void stressFirstVowel(std::string& unit) {
    for (char& c : unit)
        if (is(c, kVowel)) {
            c = upperAscii(c);
            return;
        }
}

}  // namespace

// Walks antes from its last symbol, the one nearest the focus, back to its first.
bool leftContextMatches(const std::string& antes, int cursor) {
    for (auto it = antes.rbegin(); it != antes.rend(); ++it)
        if (!leftSymbol(*it, cursor)) return false;
    return true;
}

bool rightContextMatches(const std::string& depois, int cursor) {
    for (char sym : depois)
        if (!rightSymbol(sym, cursor)) return false;
    return true;
}

void applyRules(std::string& out) {
    State& st = state();
    out += '[';
    int position = 1;
    while (position <= st.length) {
        const char here = wordAt(position);
        const regra* r = chooseRule(position);
        // Without a rule the letter is spelled: a q gives the unit " /_Q" and the position moves
        // by one.
        std::string unit = r ? r->fonemas : std::string{' ', '/', '_', upperAscii(here)};
        // An uppercase vowel in the word raises the unit's first vowel, and speakPair reads AEIOU
        // as stressed.
        if (is(here, kVowel) && here >= 'A' && here <= 'Z') stressFirstVowel(unit);
        out += unit;
        position += r ? static_cast<int>(r->foco.size()) : 1;
        // The slash goes only between units, never before the closing bracket.
        if (position <= st.length) out += '/';
    }
    out += ']';
}

bool isSpelledWord() {
    const State& st = state();
    // An empty word passes the loop untouched and is spelled too, which writes nothing.
    if (st.length >= 1 && st.word[1] == unspeakable) return true;
    for (int k = 1; k <= st.length; ++k)
        if (!is(st.word[k], kConsonant) && !is(st.word[k], kSeparator)) return false;
    return true;
}

void spellWord(std::string& out) {
    const State& st = state();
    for (int k = 1; k <= st.length; ++k) {
        // Each letter becomes its own bracketed word, read later as a two-character "_" group.
        out += "[ /_";
        out += st.word[k];
        out += ']';
    }
}

namespace {

// A word-final s is voiced before a word that begins with a vowel or a voiced consonant, as it
// is before them inside a word ("os alunos", "faz isso", "mas depois"). The rules see one word
// at a time, so this joins the words after them. An x said ks keeps its s.
void voiceFinalS(std::string& phonemes) {
    // "/s][" is an s unit that ends one word right before the next; the search resumes one past
    // each hit.
    for (size_t at = phonemes.find("/s]["); at != std::string::npos;
         at = phonemes.find("/s][", at + 1)) {
        if (at > 0 && phonemes[at - 1] == 'k') continue;
        // Skips the blanks and slashes that open the next word to reach its first phoneme.
        size_t next = phonemes.find_first_not_of(" /", at + 4);
        // Only the s itself changes: "[.../s][ /a" becomes "[.../z][ /a".
        if (next != std::string::npos && std::strchr("aeiouAEIOUbdgvzjmnlr", phonemes[next]))
            phonemes[at + 1] = 'z';
    }
}

}  // namespace

// The alias replaces the word before stress is marked, and voiceFinalS runs last because it needs
// both words of a pair.
void translateText(const std::string& text, std::string& phonemes) {
    phonemes.clear();
    const std::string prepared = prepareText(text);
    std::size_t position = 0;
    while (nextWord(prepared, position)) {
        lookupException();
        markStress();
        if (isSpelledWord())
            spellWord(phonemes);
        else
            applyRules(phonemes);
    }
    voiceFinalS(phonemes);
}

std::string translateText(const std::string& text) {
    std::string phonemes;
    translateText(text, phonemes);
    return phonemes;
}

}  // namespace tlinter
