// From a phoneme string to named sounds: groups, the pairs inside a group, the names of a pair.
#include <algorithm>
#include <cstring>

#include "synth/tlTradut_state.h"

namespace tlTradut {

namespace {

bool isConsonant(char c) {
    return c && std::strchr("bcdfgjklmnpqrstvxz", c);
}
bool isVowelLike(char c) {
    return c && std::strchr("AEIOUaeiouwy", c);
}
bool isStressedVowel(char c) {
    return c && std::strchr("AEIOU", c);
}

// The letter sequences that stay together at the start of a group.
bool keptTogether(const std::string& s) {
    std::string two = s.substr(0, 2);
    return two == "dj" || two == "nh" || two == "rr" || two == "ks" || s.compare(0, 3, "tch") == 0;
}

bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

void addToGroup(std::string& group, char c) {
    if (group.size() < kMaxGroup) group += c;
}

// The pause of a spelled punctuation sign, or -1.
int32_t pauseOf(const std::string& group) {
    if (group.size() != 2 || group[0] != '_') return -1;
    switch (group[1]) {
        case ',':
            return state.commaPause;
        case '.':
            return state.periodPause;
        case ';':
            return state.semicolonPause;
        case ':':
            return state.colonPause;
    }
    return -1;
}

// Whether the word that starts at `pos` is the last of a statement: nothing but blanks or a
// full stop, exclamation mark, semicolon or colon follows it before the end of the string.
// A question or a comma keeps the voice up.
bool endsStatement(const std::string& ph, size_t pos) {
    size_t end = ph.find(']', pos);
    while (end != std::string::npos) {
        size_t next = ph.find_first_not_of(' ', end + 1);
        if (next == std::string::npos) return true;
        if (ph[next] != '[') return false;
        size_t close = ph.find(']', next);
        std::string word;
        for (size_t i = next + 1; i < std::min(close, ph.size()); ++i)
            if (ph[i] != ' ' && ph[i] != '/') word += ph[i];
        if (word.size() == 2 && word[0] == '_') return std::strchr(".!;:", word[1]) != nullptr;
        if (!word.empty()) return false;
        end = close;
    }
    return true;
}

// Whether the word that starts at `pos` holds no stressed vowel: a clitic such as o, de, do.
bool withoutStress(const std::string& ph, size_t pos) {
    size_t end = std::min(ph.find(']', pos), ph.size());
    for (size_t i = pos; i < end; ++i)
        if (isStressedVowel(ph[i])) return false;
    return true;
}

}  // namespace

std::string nextPhonemeGroup(const std::string& ph) {
    size_t& pos = state.readPosition;
    if (pos < ph.size() && ph[pos] == '[') {
        state.stressPosition = 1;
        state.lastWordOfStatement = endsStatement(ph, pos);
        state.unstressedWord = withoutStress(ph, pos);
        ++pos;
    }
    std::string group;
    while (pos < ph.size() && ph[pos] != ' ' && ph[pos] != ']') {
        char c = ph[pos];
        if (c == '/') {
            if (group.size() > 8) break;  // long enough: the group ends at this unit
        } else if (c == '_') {
            ++pos;
            addToGroup(group, '_');
            if (pos < ph.size()) addToGroup(group, ph[pos]);
        } else {
            addToGroup(group, c);
        }
        ++pos;
    }
    ++pos;  // past the blank, "]" or "/" that ended it
    int32_t pause = pauseOf(group);
    if (!state.withoutPunctuationPauses && pause >= 0) {
        group.clear();
        dieAway();
        appendSilence(pause);
    }
    return group;
}

void speakGroup(const std::string& s, double factor) {
    size_t L = s.size();
    if (L == 0) return;
    if (L == 1) return speakPair(s, factor);
    if (L > 2) {
        if (isConsonant(s[0]) && isConsonant(s[1]) && !keptTogether(s)) {
            speakPair(s.substr(0, 1), 1.0);  // the first consonant alone, full length
            return speakGroup(s.substr(1), factor);
        }
        if (endsWith(s, "rr")) {
            speakGroup(s.substr(0, L - 2), factor);
            return speakPair("rr", factor);
        }
        if (isConsonant(s[L - 1])) {
            speakGroup(s.substr(0, L - 1), factor);
            return speakGroup(s.substr(L - 1), factor);
        }
    }
    char last = s[L - 1], before = s[L - 2];
    if (last == 'w' || last == 'y') {
        if (isVowelLike(before) && L > 2) {
            speakGroup(s.substr(0, L - 1), 0.6);
            return speakPair(s.substr(L - 2), factor);
        }
        if (before == '^' || before == '~') {
            // The mark moves behind the semivowel: a~w is the pair aw~.
            if (L > 3) {
                speakGroup(s.substr(0, L - 2) + "^", 0.6);
                return speakPair({s[L - 3], last, before}, factor);
            }
            if (L == 3) return speakPair({s[0], s[2], s[1]}, factor);
        }
    }
    if (s != "_s" && last == 's') {
        speakGroup(s.substr(0, L - 1), 0.7);
        return speakPair("s", factor);
    }
    speakPair(s, factor);
}

void speakPair(const std::string& pair, double factor) {
    std::string p = pair.substr(0, kMaxName);
    if (!p.empty() && p[0] == '_') {
        std::string name = "_" + std::to_string(p.size() > 1 ? uint8_t(p[1]) : 0);
        appendNamedSound(name, state.stressPosition, factor);
        return;
    }
    std::string cur = "$";
    bool stressed = false;
    auto lookup = [&](const std::string& name) {
        ++state.count.lookups;
        if (appendNamedSound(name, state.stressPosition, factor))
            ++state.count.direct;
        else
            ++state.count.missed[name];
    };
    for (char c : p) {
        if (isStressedVowel(c)) {
            stressed = true;
            state.stressPosition = 2;
        }
        if (c == '^' || c == '~') {
            lookup(cur + (c == '^' ? "CIRC" : "TIL"));
            cur = "$";
        } else if (cur.size() < kMaxName) {
            cur += c;
        }
    }
    if (cur != "$") lookup(cur);
    if (stressed) state.stressPosition = 0;
}

void speakPhonemes(const std::string& phonemes, bool withoutPunctuationPauses) {
    state.fill = kHeaderSize;
    state.readPosition = 0;
    state.stressPosition = 1;
    state.lastWordOfStatement = false;
    state.unstressedWord = false;
    state.withoutPunctuationPauses = withoutPunctuationPauses;
    while (state.readPosition < phonemes.size()) {
        speakGroup(nextPhonemeGroup(phonemes), 1.0);
        size_t pos = state.readPosition;
        if (pos < phonemes.size() && pos > 0 && phonemes[pos - 1] != ' ')
            appendSilence(state.wordPause);
    }
    dieAway();
    flushOutput();
}

}  // namespace tlTradut
