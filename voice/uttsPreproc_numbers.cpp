// Numbers in words: cardinals up to fifteen digits, ordinals, and digit runs with hyphens.
#include <cstdio>
#include <cstring>

#include "voice/uttsPreproc.h"
#include "voice/uttsPreproc_words.h"
#include "voice/uttsText.h"

namespace uttsPreproc {

namespace {

// A number is read in chunks of at most this many digits: a longer run goes on as the next
// number, so every digit is spoken.
constexpr int maxDigits = 15;

const char* const scaleOne[] = {"trilhão ", "bilhão ", "milhão ", "mil ", ""};
const char* const scaleMany[] = {"trilhões ", "bilhões ", "milhões ", "mil ", ""};

// Positions are 1-based, and any position outside 1..size gives '\0', so the scanning loops stop
// at the end of the text without a separate bounds check.
char at(const std::string& s, int pos) {
    return pos >= 1 && pos <= static_cast<int>(s.size()) ? s[pos - 1] : '\0';
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Takes exactly three digit characters. For example, "215" gives hundreds[2] + " e " + teens[5],
// "340" gives hundreds[3] + " e " + tens[4], and "007" gives units[7]. "000" gives nothing, and
// "100" on its own gives "cem" instead of the hundreds entry.
std::string threeDigits(const std::string& d) {
    const Words& w = words();
    if (d == "000") return "";
    if (d == "100") return "cem";
    const int h = d[0] - '0', t = d[1] - '0', u = d[2] - '0';
    std::string out;
    if (h) {
        out = w.hundreds[h];
        if (!t && !u) return out;
        out += " e ";
    }
    if (t == 1) return out + w.teens[u];
    if (t >= 2) {
        out += w.tens[t];
        if (!u) return out;
        out += " e ";
    }
    if (u) out += w.units[u];
    return out;
}

// Speaks each digit alone and each hyphen as "traço", each with a blank before it. It leaves pos
// on the first character that is neither. For example, "12-3" becomes units[1], units[2], traço,
// units[3].
std::string spelledRun(const std::string& s, int& pos) {
    std::string out;
    for (char c = at(s, pos); digit(c) || c == '-'; c = at(s, ++pos))
        out += c == '-' ? std::string(" ") + uttsText::cp("traço") : " " + words().units[c - '0'];
    return out;
}

// Scans the same run as spelledRun, but pos is a copy, so the caller's position does not move.
bool hyphenInRun(const std::string& s, int pos) {
    for (char c = at(s, pos); digit(c) || c == '-'; c = at(s, ++pos))
        if (c == '-') return true;
    return false;
}

// A period followed by exactly three digits and then a non-digit separates thousands.
bool thousandsSeparator(const std::string& s, int pos) {
    // Because the check needs a non-digit at pos + 4, "1.2345" is not a separator. The end of the
    // text reads as '\0', so "1.000" at the very end is a separator.
    return at(s, pos) == '.' && digit(at(s, pos + 1)) && digit(at(s, pos + 2)) &&
           digit(at(s, pos + 3)) && !digit(at(s, pos + 4));
}

}  // namespace

// Group 0 to 4 picks digits 3g..3g+2 of the 15-character string. Group 4 has an empty scale word,
// and "000" gets no scale word, so only spoken groups of the higher scales add one. "001" takes
// the singular scale word. The scale strings end in a blank, which separates the groups.
std::string groupWords(const std::string& digits, int group) {
    const std::string d = digits.substr(3 * group, 3);
    std::string out = threeDigits(d);
    if (*scaleOne[group] && d != "000")
        out += std::string(" ") + uttsText::cp(d == "001" ? scaleOne[group] : scaleMany[group]);
    return out;
}

std::string cardinalWords(int64_t n) {
    if (n == 0) return "zero";
    char buffer[32];
    // Pads to 15 digits. When the rendering is longer than 15 characters, only its last 15 are
    // read.
    std::snprintf(buffer, sizeof buffer, "%015lld", static_cast<long long>(n));
    std::string digits(buffer);
    digits = digits.substr(digits.size() - 15);
    std::string text[5];
    // last is the final group that speaks, and "e " goes only before that group, and only if an
    // earlier group spoke. Trace for 1,100: groups "001" + "mil " and then "cem" give units[1] + "
    // mil e cem".
    int last = -1;
    for (int g = 0; g < 5; ++g) {
        text[g] = groupWords(digits, g);
        if (!text[g].empty()) last = g;
    }
    std::string result;
    bool earlier = false;
    for (int g = 0; g <= last; ++g) {
        if (g == last && !text[g].empty() && earlier) result += "e ";
        result += text[g];
        earlier = earlier || !text[g].empty();
    }
    // A result starting with "um mil" but not "um milh" has its leading "um " dropped. Combined
    // with the trace above, this makes 1,100 read "mil e cem".
    if (result.rfind("um mil", 0) == 0 && result.rfind("um milh", 0) != 0) result.erase(0, 3);
    return result;
}

// Below 2000, each nonzero decimal place adds ordinals[place][d], or thousandth for the thousands
// place. Each word is put in front of the words so far, so the highest place comes first. For
// example, 23 gives ordinals[1][2] + " " + ordinals[0][3]. The feminine form replaces each word's
// last letter with 'a'.
std::string ordinalWords(char gender, int64_t n) {
    if (n >= 2000) return cardinalWords(n);
    if (n == 0) return "zero";
    const Words& w = words();
    std::string out;
    for (int place = 0; place < 4 && n > 0; ++place, n /= 10) {
        const int d = static_cast<int>(n % 10);
        if (!d) continue;
        std::string word = place == 3 ? w.thousandth : w.ordinals[place][d];
        if (gender == 'f') word.back() = 'a';
        out = word + " " + out;
    }
    return uttsText::trim(out);
}

std::string readNumberWords(const std::string& s, int& pos) {
    if (hyphenInRun(s, pos)) return spelledRun(s, pos);
    const int length = static_cast<int>(s.size());
    std::string prefix;
    // Each leading zero is spoken as "zero " only while another digit follows it. So "0" alone is
    // the cardinal "zero", and "007" gives "zero zero " and then seven.
    while (pos < length && at(s, pos) == '0' && digit(at(s, pos + 1))) {
        prefix += "zero ";
        ++pos;
    }
    int64_t value = 0;
    // Stops after 15 digits, so a longer run is read by the next call. Thousands separators are
    // skipped only while fewer than 15 digits have been taken.
    for (int taken = 0;;) {
        const char c = at(s, pos);
        if (digit(c) && taken < maxDigits) {
            value = value * 10 + (c - '0');
            ++taken;
            ++pos;
        } else if (taken < maxDigits && thousandsSeparator(s, pos)) {
            ++pos;
        } else {
            break;
        }
    }
    const char c = at(s, pos);
    auto follows = [&](const char* text) {
        // pos - 1 is the 0-based index of the character after the digits. For example, "2os."
        // matches "os." there, and pos moves past all three characters.
        return s.compare(pos - 1, std::strlen(text), text) == 0;
    };
    // The bytes \xBA and \xAA choose the masculine and feminine ordinal. The plural suffixes are
    // tested before "o." and "a.", so "os." is not taken as "o.". Leading zero words are kept only
    // for the cardinal.
    if (c == '\xBA') return ++pos, ordinalWords('m', value);
    if (c == '\xAA') return ++pos, ordinalWords('f', value);
    if (follows("os.")) return pos += 3, ordinalWords('m', value) + "s";
    if (follows("as.")) return pos += 3, ordinalWords('f', value) + "s";
    if (follows("o.")) return pos += 2, ordinalWords('m', value);
    if (follows("a.")) return pos += 2, ordinalWords('f', value);
    return prefix + cardinalWords(value);
}

}  // namespace uttsPreproc
