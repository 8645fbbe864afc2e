/*
 * Turns tokens into phoneme lines. Each word is first replaced through the exception dictionary,
 * and its stressed position is found. It is then walked left to right: at each position the first
 * rule in that letter's chain whose letters and both contexts match is taken. Its phonemes are
 * split at "&", and the walk moves past its letters. Words are indexed from 1, with 0 and
 * past-the-end reading as '\0', so the contexts can test the word's edges. After all tokens,
 * applyLiaison rewrites word-final r2 and s2.
 */
#include "voice/uttsPortug.h"

#include "voice/uttsExcessoes.h"
#include "voice/uttsInic.h"
#include "voice/uttsText.h"
#include "voice/uttsTonica.h"

namespace uttsPortug {

namespace {

using uttsInic::regraVoz;
using namespace uttsText;

constexpr std::size_t outputLimit = 11;

// The word being matched, 1-based: at(j) is 0 outside it.
struct Word {
    const std::string& w;
    int length() const { return static_cast<int>(w.size()); }
    bool inside(int j) const { return j >= 1 && j <= length(); }
    // Letters are compared upper-cased; position 0 and positions past the end read as '\0'.
    char at(int j) const { return inside(j) ? upper(w[j - 1]) : '\0'; }
};

bool letters(const Word& w, int pos, const std::string& foco) {
    for (std::size_t i = 0; i < foco.size(); ++i)
        if (w.at(pos + static_cast<int>(i)) != foco[i]) return false;
    return true;
}

bool leftContext(const Word& w, int j, const std::string& antes) {
    // Reads antes right to left from the letter before the focus, moving j left past each letter
    // it consumes. '%' consumes nothing and needs j outside the word, so with the focus at
    // position 1 (j = 0) it matches. '_' matches at j = 0 without moving, or else takes a vowel.
    for (std::size_t i = antes.size(); i-- > 0;) {
        const char s = antes[i];
        const char c = w.at(j);
        switch (s) {
            case '#':
                if (!is(c, kVowel)) return false;
                --j;
                break;
            case '%':
                if (w.inside(j)) return false;
                break;
            case ']':
                if (!is(c, kBackVowel)) return false;
                --j;
                break;
            case '_':
                if (j == 0) break;
                if (!is(c, kVowel)) return false;
                --j;
                break;
            case '|':
                if (!is(c, kNRS)) return false;
                --j;
                break;
            default:
                if (j == 0 || c != s) return false;
                --j;
        }
    }
    return true;
}

bool rightContext(const Word& w, int j, const std::string& depois) {
    // Reads depois left to right from the letter after the focus. '*' and '[' test a letter
    // without consuming it, and '[' also holds past the word's end. '\\' consumes an S when there
    // is one and otherwise matches nothing; '%' needs the end of the word.
    for (const char s : depois) {
        const char c = w.at(j);
        switch (s) {
            case '#':
                if (!is(c, kVowel)) return false;
                ++j;
                break;
            case '%':
                if (w.inside(j)) return false;
                break;
            case '&':
                if (!is(c, kLMNRZ)) return false;
                ++j;
                break;
            case '*':
                if (!is(c, kConsonant) || is(c, kLR)) return false;
                break;
            case '+':
                if (!is(c, kFrontVowel)) return false;
                ++j;
                break;
            case '[':
                if (j <= w.length() && (!is(c, kConsonant) || c == 'H')) return false;
                break;
            case '\\':
                if (c == 'S') ++j;
                break;
            default:
                if (j > w.length() || c != s) return false;
                ++j;
        }
    }
    return true;
}

const regraVoz* chooseRule(const Word& w, int pos) {
    // The first match in file order wins, so for one letter a narrower rule has to come before a
    // broader one.
    for (const regraVoz* r = uttsInic::ruleChain(w.at(pos)); r; r = r->proxima)
        if (letters(w, pos, r->foco) && leftContext(w, pos - 1, r->antes) &&
            rightContext(w, pos + static_cast<int>(r->foco.size()), r->depois))
            return r;
    return nullptr;
}

bool isPunctuation(char c) {
    return is(c, kKeptPunct);
}

}  // namespace

void transcribeWord(const std::string& word, int stressPosition, PhonemeList& phonemes) {
    const Word w{word};
    bool marked = stressPosition < 1;
    std::string current;
    for (int pos = 1; pos <= w.length();) {
        const regraVoz* r = chooseRule(w, pos);
        // A letter that no rule handles is skipped and gives no phoneme.
        if (!r) {
            ++pos;
            continue;
        }
        const std::string out = r->fonemas.substr(0, outputLimit);
        for (const char c : out) {
            // The marker goes before the first output character of the first rule reached at or
            // after stressPosition. With "CASA" and stress 2, the rule at position 2 gets ">" at
            // the start of its phoneme.
            if (!marked && pos >= stressPosition) {
                current += '>';
                marked = true;
            }
            if (c == '&') {
                phonemes.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        if (!out.empty()) {
            phonemes.push_back(current);
            current.clear();
        }
        pos += static_cast<int>(r->foco.size());
    }
    // current is empty here, since each non-empty output was pushed; this is the empty line that
    // ends the word.
    phonemes.push_back(current);
}

void punctuationPause(char ch, PhonemeList& phonemes) {
    // A blank gives no pause code.
    if (ch != ' ' && isPunctuation(ch)) phonemes.push_back(std::string("_") + ch);
}

PhonemeList transcribeUtterance(const std::vector<std::string>& tokens) {
    PhonemeList phonemes;
    for (const std::string& entry : tokens) {
        phonemes.push_back(";" + entry);
        // The first four characters are the "ppp|" prefix; the rest is the token text,
        // upper-cased.
        std::string word = upper(entry.size() > 4 ? entry.substr(4) : "");
        if (word.empty()) {
            phonemes.push_back("__");
            phonemes.push_back("");
        } else if (isPunctuation(word[0])) {
            punctuationPause(word[0], phonemes);
        } else {
            uttsExcessoes::lookupVoiceException(word);
            const int stress =
                uttsTonica::isUnstressedWord(word) ? 0 : uttsTonica::findStressedVowel(word);
            transcribeWord(word, stress, phonemes);
        }
    }
    phonemes.push_back("__");
    applyLiaison(phonemes);
    return phonemes;
}

void applyLiaison(PhonemeList& p) {
    // Each ";" line starts a token; p[i + 1] is that token's first phoneme and p[i - 2] the
    // previous word's last phoneme, before its empty line. With
    // ";..|MAR","m","a","r2","",";..|E","i", at i = 5 "i" is a vowel, so "r2" becomes "r". A
    // leading '\xA8' byte is skipped before the vowel test. Starting at 3 keeps i - 2 inside the
    // list.
    for (std::size_t i = 3; i + 1 < p.size();) {
        if (p[i].empty() || p[i][0] != ';') {
            ++i;
            continue;
        }
        std::string next = p[i + 1];
        if (!next.empty() && next[0] == '\xA8') next.erase(0, 1);
        if (!next.empty() && std::string("aeiouwy").find(next[0]) != std::string::npos) {
            if (p[i - 2] == "r2") p[i - 2] = "r";
            if (p[i - 2] == "s2") p[i - 2] = "z";
        }
        // The step of 2 also skips the first phoneme just tested.
        i += 2;
    }
}

}  // namespace uttsPortug
