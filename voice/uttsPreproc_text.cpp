// The rewrite of an utterance's text into words and the punctuation the later stages read.
#include "voice/uttsPreproc.h"
#include "voice/uttsText.h"

namespace uttsPreproc {

namespace {

// 1-based position; '\0' outside the text.
char at(const std::string& s, int pos) {
    return pos >= 1 && pos <= static_cast<int>(s.size()) ? s[pos - 1] : '\0';
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// A word followed by a period: its expansion when it is an abbreviation and a blank follows.
void appendWord(const std::string& s, int& pos, std::string& out) {
    const std::string w = readWordOrSpell(s, pos);
    // The abbreviation is expanded only when a period and then a blank follow. The period is
    // consumed here and the blank is left for the main loop. Otherwise the period is handled by
    // preprocessText.
    if (at(s, pos) == '.' && at(s, pos + 1) == ' ') {
        const std::string e = lookupAbbreviation(w);
        if (!e.empty()) {
            out += e;
            ++pos;
            return;
        }
    }
    out += w;
}

// After each number, a comma or period followed directly by a digit is read as "vírgula" or
// "ponto", and the digits after it as a new number. So "3,14" gives three, vírgula, fourteen.
// Thousands separators were already skipped by readNumberWords.
void appendNumber(const std::string& s, int& pos, std::string& out) {
    const int length = static_cast<int>(s.size());
    out += readNumberWords(s, pos) + " ";
    while (pos < length && (at(s, pos) == ',' || at(s, pos) == '.') && digit(at(s, pos + 1))) {
        out += at(s, pos) == ',' ? uttsText::cp("vírgula ") : std::string("ponto ");
        ++pos;
        out += readNumberWords(s, pos) + " ";
    }
}

}  // namespace

std::string readWordOrSpell(const std::string& s, int& pos) {
    const int start = pos;
    bool allConsonants = true;
    // A hyphen right after a letter is stepped over and stays part of the word. A word made only
    // of consonants is spelled letter by letter through charName, unless a period follows and it
    // is a known abbreviation.
    while (uttsText::is(at(s, pos), uttsText::kLetter)) {
        if (!uttsText::is(at(s, pos), uttsText::kConsonant)) allConsonants = false;
        ++pos;
        if (at(s, pos) == '-') ++pos;
    }
    const std::string w = s.substr(start - 1, pos - start);
    if (!allConsonants || (at(s, pos) == '.' && !lookupAbbreviation(w).empty())) return w;
    std::string spelled;
    for (char c : w) spelled += charName(c);
    return spelled;
}

std::string preprocessText(const std::string& text) {
    // A text of one character is replaced by that character's name, so it is spoken as a word.
    const std::string s = text.size() == 1 ? charName(text[0]) : text;
    const int length = static_cast<int>(s.size());
    std::string out;
    for (int pos = 1; pos <= length;) {
        const char c = at(s, pos);
        // The order of the tests matters. A hyphen with blanks on both sides becomes a comma
        // pause. A hyphen before a digit becomes "menos". "..." is tested before a single period.
        // A period not followed by a blank is read as " ponto ". Tabs and line ends are dropped,
        // and any other character is spoken by name.
        if (at(s, pos - 1) == ' ' && c == '-' && at(s, pos + 1) == ' ') {
            out += ",";
            ++pos;
        } else if (c == '-' && pos < length && digit(at(s, pos + 1))) {
            out += "menos ";
            ++pos;
        } else if (digit(c)) {
            appendNumber(s, pos, out);
        } else if (uttsText::is(c, uttsText::kLetter)) {
            appendWord(s, pos, out);
        } else if (s.compare(pos - 1, 3, "...") == 0) {
            out += "... ";
            pos += 3;
        } else if (c == '.' && pos < length && at(s, pos + 1) != ' ') {
            out += " ponto ";
            ++pos;
        } else if (uttsText::is(c, uttsText::kKeptPunct)) {
            out += c;
            ++pos;
        } else if (c == '\t' || c == '\n' || c == '\r') {
            ++pos;
        } else {
            out += " " + charName(c) + " ";
            ++pos;
        }
    }
    return out;
}

}  // namespace uttsPreproc
