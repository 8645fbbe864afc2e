/*
 * Converts the built-in voice's phoneme strings and espeak-ng's bar-separated phoneme names into
 * one shared sequence of Phone symbols, so a word from each source can be compared. fromOurs
 * parses the built-in notation directly. fromEspeak maps each name through a consonant table or
 * the vowel decoder, then joins split affricates and folds nasal codas into their vowels.
 * normaliseShared and mergeMidVowels then even out variation that either side may show.
 * stressFromEnd, sameSounds and show compare the results and print them.
 */
#include "notation.h"

#include <cstring>
#include <map>

namespace phoncheck {

namespace {

bool vowelSym(const std::string& s) {
    // Only the first character decides, so "a~" and "e^" count as vowels while "?a" and "_a" do
    // not.
    return !s.empty() && std::strchr("aeiou", s[0]);
}

bool consonantSym(const std::string& s) {
    // Anything else that is not empty counts, including an unknown "?name". The semivowels w and y
    // and spelled characters "_c" are left out.
    return !s.empty() && !vowelSym(s) && s != "w" && s != "y" && s[0] != '_';
}

bool isEnd(const Phones& p, std::size_t i) {
    return i >= p.size();
}

void nasalise(Phone& v) {
    // Only the first letter is kept, so "e^" becomes "e~" and loses its closed mark. Nasalising
    // twice gives the same result.
    std::string base(1, v.sym[0]);
    v.sym = base + "~";
}

}  // namespace

bool isVowel(const Phone& p) {
    return vowelSym(p.sym);
}

namespace {

// An unstressed i or u before a vowel is said as a syllable or as a semivowel
// ("his-tó-ri-a", "his-tó-rya"); for counting syllables it is a semivowel.
bool glideLike(const Phones& p, std::size_t i) {
    // In "história" the unstressed i before a is glide-like, so stressFromEnd counts only a, o and
    // i.
    return !p[i].stressed && (p[i].sym == "i" || p[i].sym == "u") && i + 1 < p.size() &&
           isVowel(p[i + 1]);
}

}  // namespace

Phones fromOurs(const std::string& s) {
    Phones out;
    // These are tried before the single-letter fallback, so "rr" is never read as two r's.
    static const char* multi[] = {"tch", "dj", "nh", "lh", "rr"};
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (std::strchr("[]/ ", c)) {
            ++i;
            continue;
        }
        // A '_' takes the next character with it, as in "_b". A '_' at the very end falls through
        // and becomes a phone of its own.
        if (c == '_' && i + 1 < s.size()) {
            out.push_back({s.substr(i, 2)});
            i += 2;
            continue;
        }
        bool done = false;
        for (const char* m : multi)
            if (s.compare(i, std::strlen(m), m) == 0) {
                out.push_back({m});
                i += std::strlen(m);
                done = true;
                break;
            }
        if (done) continue;
        if (std::strchr("aeiouAEIOU", c)) {
            // OR-ing with 0x20 lowercases an ASCII letter, and capitals sort below 'a', so "A"
            // gives sym "a" with stressed true.
            Phone v{std::string(1, static_cast<char>(c | 0x20)), c < 'a'};
            // A following '^' or '~' joins the vowel, so "E^" becomes stressed "e^".
            if (i + 1 < s.size() && (s[i + 1] == '^' || s[i + 1] == '~')) v.sym += s[++i];
            out.push_back(v);
            ++i;
            continue;
        }
        out.push_back({std::string(1, c)});
        ++i;
    }
    return out;
}

namespace {

// Several espeak names fold into one shared symbol: "*", "R", "r", "r-" and "Q" all become "r",
// and "x", "h" and "X" all become "rr". "N" passes through so that foldNasalCodas can remove it.
const std::map<std::string, std::string> espeakConsonants = {
    {"p", "p"},   {"b", "b"}, {"t", "t"}, {"d", "d"},    {"k", "k"},   {"g", "g"},
    {"f", "f"},   {"v", "v"}, {"s", "s"}, {"z", "z"},    {"m", "m"},   {"n", "n"},
    {"l", "l"},   {"S", "x"}, {"Z", "j"}, {"tS", "tch"}, {"dZ", "dj"}, {"n^", "nh"},
    {"l^", "lh"}, {"*", "r"}, {"R", "r"}, {"r", "r"},    {"x", "rr"},  {"h", "rr"},
    {"X", "rr"},  {"j", "y"}, {"w", "w"}, {"N", "N"},    {"r-", "r"},  {"Q", "r"},
};

// Lowercase e and o give the closed "e^" and "o^", while uppercase E and O give the plain ones. An
// unknown letter gives "", which makes appendVowelName fail.
std::string vowelOf(char c) {
    switch (c) {
        case 'a':
        case '&':
            return "a";
        case 'E':
            return "e";
        case 'e':
            return "e^";
        case 'i':
        case 'I':
        case 'y':
            return "i";
        case 'O':
            return "o";
        case 'o':
            return "o^";
        case 'u':
        case 'U':
            return "u";
    }
    return "";
}

std::string glideOf(char c) {
    if (std::strchr("Iiyj", c)) return "y";
    if (std::strchr("Uuw", c)) return "w";
    return "";
}

// One espeak vowel or diphthong name: the first letter is the nucleus, the
// rest glides, and "~" nasalises the nucleus.
bool appendVowelName(const std::string& name, bool stressed, Phones& out) {
    const std::string nucleus = vowelOf(name[0]);
    if (nucleus.empty()) return false;
    const bool afterVowel =
        !out.empty() && (isVowel(out.back()) || out.back().sym == "y" || out.back().sym == "w");
    // An unstressed I, U or y right after a vowel is the second half of a diphthong.
    if (name.size() == 1 && !stressed && afterVowel && !out.empty() && isVowel(out.back()) &&
        std::strchr("IUy", name[0])) {
        out.push_back({glideOf(name[0])});
        return true;
    }
    Phone v{nucleus, stressed};
    std::vector<std::string> glides;
    // Trace for "&U~": the nucleus is "a", U adds glide "w", and '~' turns the nucleus into "a~".
    // Any other letter returns false before anything is pushed, so out is left unchanged.
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] == '~') {
            nasalise(v);
            continue;
        }
        const std::string g = glideOf(name[i]);
        if (g.empty()) return false;
        glides.push_back(g);
    }
    out.push_back(v);
    for (const std::string& g : glides) out.push_back({g});
    return true;
}

// espeak writes a nasal vowel as vowel + N (or m, n before a consonant).
void foldNasalCodas(Phones& p) {
    // N is always dropped. m or n at the end or before a consonant nasalises the vowel before it.
    // A nasal at the start of out is kept unchanged.
    Phones out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::string& s = p[i].sym;
        const bool coda =
            s == "N" || ((s == "m" || s == "n") && (isEnd(p, i + 1) || consonantSym(p[i + 1].sym)));
        if (!coda || out.empty()) {
            if (s != "N") out.push_back(p[i]);
            continue;
        }
        // The semivowel y stays only when the nasal ends the word or comes before a final s, as in
        // [ẽj] for "bem" and "bens".
        const bool finalS = isEnd(p, i + 1) || (p[i + 1].sym == "s" && isEnd(p, i + 2));
        if (out.back().sym == "y" && out.size() >= 2 && isVowel(out[out.size() - 2])) {
            nasalise(out[out.size() - 2]);
            if (!finalS) out.pop_back();  // "dente": [ẽ], not [ẽj]
        } else if (isVowel(out.back())) {
            nasalise(out.back());
        }
    }
    p = out;
}

// Each join consumes the following phone through ++i. l plus y joins only before a vowel, so a
// final "l y" stays as it is.
void joinAffricatesAndLh(Phones& p) {
    Phones out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::string next = isEnd(p, i + 1) ? "" : p[i + 1].sym;
        if (p[i].sym == "t" && next == "x") {
            out.push_back({"tch"});
            ++i;
        } else if (p[i].sym == "d" && next == "j") {
            out.push_back({"dj"});
            ++i;
        } else if (p[i].sym == "l" && next == "y" && !isEnd(p, i + 2) && isVowel(p[i + 2])) {
            out.push_back({"lh"});
            ++i;
        } else {
            out.push_back(p[i]);
        }
    }
    p = out;
}

}  // namespace

Phones fromEspeak(const std::string& names) {
    Phones out;
    std::size_t secondary = std::string::npos;
    bool primarySeen = false;
    std::size_t start = 0;
    // Because of <=, a trailing bar or an empty input still yields one empty name, which the skip
    // below drops.
    while (start <= names.size()) {
        std::size_t bar = names.find('|', start);
        if (bar == std::string::npos) bar = names.size();
        std::string name = names.substr(start, bar - start);
        start = bar + 1;
        bool primary = false, second = false;
        // A name may carry both marks. Only primary stress reaches appendVowelName.
        while (!name.empty() && (name[0] == '\'' || name[0] == ',')) {
            (name[0] == '\'' ? primary : second) = true;
            name.erase(0, 1);
        }
        std::erase(name, '#');
        std::erase(name, ';');
        std::erase(name, ':');
        if (name.empty() || name == "@" || name == "@-" || name == "_" || name == "_:") continue;
        if (auto it = espeakConsonants.find(name); it != espeakConsonants.end()) {
            out.push_back({it->second});
            continue;
        }
        if (appendVowelName(name, primary, out)) {
            if (primary) primarySeen = true;
            // This records the last phone pushed, which may be a glide. The backward search below
            // then finds the vowel before it.
            if (second) secondary = out.size() - 1;
            continue;
        }
        // An unknown name is kept as "?name", so sameSounds fails on it and show prints it.
        out.push_back({"?" + name});
    }
    // Auxiliaries such as "estar" carry only a secondary stress.
    if (!primarySeen && secondary != std::string::npos) {
        // This counts down from secondary to 0 inclusive and stresses the first vowel it meets.
        for (std::size_t i = secondary + 1; i-- > 0;)
            if (isVowel(out[i])) {
                out[i].stressed = true;
                break;
            }
    }
    joinAffricatesAndLh(out);
    foldNasalCodas(out);
    return out;
}

void normaliseShared(Phones& p) {
    // An unstressed i or u next to another vowel is said as a syllable or as a
    // semivowel ("his-tó-ri-a" or "his-tó-rya", "na-vi-o" or "na-viw").
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i].stressed || (p[i].sym != "i" && p[i].sym != "u")) continue;
        const bool nextVowel = i + 1 < p.size() && isVowel(p[i + 1]);
        const bool prevVowel = i > 0 && isVowel(p[i - 1]);
        if (nextVowel || prevVowel) p[i].sym = p[i].sym == "i" ? "y" : "w";
    }
    // Run again because a newly made y can now form l plus y plus vowel; "l i a" becomes "l y a"
    // and then "lh a".
    joinAffricatesAndLh(p);
    // A coda l is vocalised: "s o l" becomes "s o w".
    for (std::size_t i = 1; i < p.size(); ++i)
        if (p[i].sym == "l" && isVowel(p[i - 1]) && (isEnd(p, i + 1) || consonantSym(p[i + 1].sym)))
            p[i].sym = "w";
    // The bound i + 2 < size means a nasal vowel needs a vowel after the nasal consonant; "a~ m a"
    // becomes "a m a".
    for (std::size_t i = 0; i + 2 < p.size(); ++i) {
        const std::string& n = p[i + 1].sym;
        // Vowels before a nasal consonant are nasal or not by speaker and style.
        if (isVowel(p[i]) && p[i].sym.size() == 2 && p[i].sym[1] == '~' &&
            (n == "m" || n == "n" || n == "nh") && isVowel(p[i + 2]))
            p[i].sym.resize(1);
    }
    // espeak reads an initial unstressed "es"/"ex" before a consonant as [e]; it is [i].
    if (p.size() >= 3 && (p[0].sym == "e" || p[0].sym == "e^") && !p[0].stressed &&
        (p[1].sym == "s" || p[1].sym == "z") && consonantSym(p[2].sym))
        p[0].sym = "i";
}

void mergeMidVowels(Phones& p) {
    // "a^" is cut too, since fromOurs can produce it even though vowelOf never does.
    for (Phone& ph : p)
        if (ph.sym == "e^" || ph.sym == "o^" || ph.sym == "a^") ph.sym.resize(1);
}

int stressFromEnd(const Phones& p) {
    int count = 0, stressed = 0;
    // Vowels are counted from the end, and the rightmost stressed one is recorded. In "h i s t 'o
    // r i a" the i before a is skipped, so a is 1 and o is 2, and the result is 2.
    for (std::size_t i = p.size(); i-- > 0;)
        if (isVowel(p[i]) && !glideLike(p, i)) {
            ++count;
            if (p[i].stressed && !stressed) stressed = count;
        }
    // An unstressed single vowel counts as 1. A word with no vowels gives 0.
    if (!stressed && count == 1) return 1;
    return stressed;
}

bool sameSounds(const Phones& a, const Phones& b) {
    if (a.size() != b.size()) return false;
    // Stress is ignored here. Only the symbols must match, in order.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].sym != b[i].sym) return false;
    return true;
}

std::string show(const Phones& p) {
    std::string s;
    for (const Phone& ph : p) {
        if (!s.empty()) s += ' ';
        // Stressed phones are prefixed with an apostrophe, as in "k 'a z a".
        if (ph.stressed) s += '\'';
        s += ph.sym;
    }
    return s;
}

}  // namespace phoncheck
