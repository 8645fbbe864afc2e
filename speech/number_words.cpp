// Numbers to words, and words to the codes of their recorded files.
#include <cstdio>

#include "speech/tllenum.h"

namespace tllenum {
namespace {

// Index 0 is empty so that a zero digit adds no word. Tens 0 and 1 are empty because threeDigits
// handles those cases elsewhere.
const char* const units[10] = {"",      "um",   "dois", "tres", "quatro",
                               "cinco", "seis", "sete", "oito", "nove"};
const char* const teens[10] = {"dez",    "onze",      "doze",      "treze",   "quatorze",
                               "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const tens[10] = {"",          "",         "vinte",   "trinta",  "quarenta",
                              "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const hundreds[10] = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// Groups 0 to 3: trillions, billions, millions, thousands. Windows-1252: E3 = ã, F5 = õ.
const char* const groupOne[4] = {"trilh\xE3o ", "bilh\xE3o ", "milh\xE3o ", "mil "};
const char* const groupMany[4] = {
    "trilh\xF5"
    "es ",
    "bilh\xF5"
    "es ",
    "milh\xF5"
    "es ",
    "mil "};

// Reads one three-digit group: "215" gives "duzentos e quinze" and "040" gives "quarenta". Only an
// exact "100" is "cem", while "101" is "cento e um".
std::string threeDigits(const std::string& d) {
    if (d == "000") return {};
    if (d == "100") return "cem";
    int h = d[0] - '0', t = d[1] - '0', u = d[2] - '0';
    std::string out;
    if (h != 0) {
        out = hundreds[h];
        if (t == 0 && u == 0) return out;
        out += " e ";
    }
    if (t == 1) return out + teens[u];
    if (t != 0) {
        out += tens[t];
        if (u == 0) return out;
        out += " e ";
    }
    if (u != 0) out += units[u];
    return out;
}

// The accented bytes become plain vowels, an underscore goes in front and the code is cut to eight
// characters, so "quatrocentos" becomes "_quatroc".
std::string wordCode(std::string word, bool feminine) {
    for (char& c : word) {
        if (c == '\xE3') c = 'a';
        if (c == '\xF5') c = 'o';
    }
    if (word == "dezessete") word = "dezeset";  // else it would share its code with dezesseis
    if (word == "centavos") word = "centavs";   // else it would share its code with centavo
    if (feminine && word == "um") word = "uma";
    if (feminine && word == "dois") word = "duas";
    return ("_" + word).substr(0, 8);
}

// The number is zero-padded to fifteen digits and cut into five groups. Each nonzero group except
// the last takes its scale word, and "e " goes only before the last group said. For 1001 this
// gives "um mil " then "e um", and dropping the leading "um " leaves "mil e um".
std::string positiveWords(int64_t n) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%015lld", static_cast<long long>(n));
    std::string text[5];
    int last = 0;
    for (int i = 0; i < 5; ++i) {
        std::string group(digits + 3 * i, 3);
        text[i] = threeDigits(group);
        if (i < 4 && group != "000")
            text[i] += " " + std::string(group == "001" ? groupOne[i] : groupMany[i]);
        if (!text[i].empty()) last = i;
    }
    std::string result, separator;
    for (int i = 0; i <= last; ++i) {
        result += i == last ? separator + text[i] : text[i];
        if (!text[i].empty()) separator = "e ";
    }
    // Only a thousand loses its "um"; "um milhão" keeps it.
    if (result.rfind("um mil", 0) == 0 && result.rfind("um milh", 0) != 0) result.erase(0, 3);
    return result;
}

}  // namespace

// Zero is the one value the groups cannot say. A negative value is widened to 64 bits before it is
// negated, so the smallest int32_t does not overflow.
std::string numberToWords(int32_t n) {
    if (n == 0) return "zero";
    // Never asked for by the program; said the way a reader would.
    if (n < 0) return "menos " + positiveWords(-static_cast<int64_t>(n));
    return positiveWords(n);
}

// Runs of spaces, including the one left after a scale word, give no empty words.
std::vector<std::string> wordFileCodes(const std::string& words, bool feminine) {
    std::vector<std::string> list;
    size_t i = 0;
    while (true) {
        while (i < words.size() && words[i] == ' ') ++i;
        if (i >= words.size()) break;
        size_t end = words.find(' ', i);
        if (end == std::string::npos) end = words.size();
        list.push_back(words.substr(i, end - i));
        i = end;
    }
    // Only the last word takes the feminine form: "vinte e um" gives "_vinte", "_e", "_uma".
    std::vector<std::string> codes;
    for (size_t k = 0; k < list.size(); ++k)
        codes.push_back(wordCode(list[k], feminine && k + 1 == list.size()));
    return codes;
}

}  // namespace tllenum
