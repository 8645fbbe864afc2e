// Tokens tagged with key codes, and the pitch pattern of each token.
#include "voice/uttsProsodia_state.h"
#include "voice/uttsText.h"

namespace uttsProsodia {

namespace {

// An empty wanted code matches any code.
bool fits(const std::string& wanted, const std::string& code) {
    return wanted.empty() || wanted == code;
}

std::string codeOf(const std::string& entry) {
    // "[XX]word" gives "XX", and the separator "[--]" gives "--".
    return entry.size() >= 3 ? entry.substr(1, 2) : entry.size() > 1 ? entry.substr(1) : "";
}

std::string patternFor(const std::string& prev, const std::string& cur, const std::string& next) {
    for (const TProsodia& p : state().patterns)
        if (fits(p.anterior, prev) && fits(p.atual, cur) && fits(p.seguinte, next)) return p.padrao;
    return "";
}

}  // namespace

std::string nextToken(const std::string& text, int& pos, bool& isPunctuation) {
    const int length = static_cast<int>(text.size());
    // The same 1-based reading as elsewhere, with '\0' past the end.
    auto at = [&](int p) { return p >= 1 && p <= length ? text[p - 1] : '\0'; };
    while (pos <= length && at(pos) == ' ') ++pos;
    isPunctuation = true;
    // Two or more periods in a row are consumed together as the code ".-". Any other non-letter
    // becomes its character doubled: "," gives ",,". At the end of the text the letter loop reads
    // nothing and returns "", which ends tokenizeText.
    if (pos < length && at(pos) == '.' && at(pos + 1) == '.') {
        while (at(pos) == '.') ++pos;
        return ".-";
    }
    if (pos <= length && !uttsText::is(at(pos), uttsText::kLetter)) {
        const char c = at(pos++);
        return std::string(2, c);
    }
    isPunctuation = false;
    const int start = pos;
    while (uttsText::is(at(pos), uttsText::kLetter)) ++pos;
    return text.substr(start - 1, pos - start);
}

std::vector<std::string> tokenizeText(const std::string& text) {
    std::vector<std::string> list{"[--]"};
    for (int pos = 1; pos <= static_cast<int>(text.size());) {
        bool punctuation = false;
        const std::string token = nextToken(text, pos, punctuation);
        if (token.empty()) break;
        std::string code, shown;
        if (punctuation) {
            code = token;
            shown = token.substr(0, 1);
        } else {
            code = lookupKeyWord(token);
            if (code.empty()) code = "XX";
            shown = token;
        }
        list.push_back("[" + code + "]" + shown);
        // After sentence-ending punctuation a new separator "[--]" is added, so the next token
        // sees "--" as its previous code.
        if (shown[0] == '!' || shown[0] == '.' || shown[0] == '?') list.push_back("[--]");
    }
    return list;
}

std::vector<std::string> assignPitchPatterns(const std::vector<std::string>& tokens,
                                             bool useTable) {
    std::vector<std::string> out;
    std::string previous, current, next;
    char lastDigit = '5';
    // The window of three runs one step behind the input. The extra pass at i == size handles the
    // last token with an empty next code, and empty entries are skipped without shifting the
    // window.
    for (std::size_t i = 0; i <= tokens.size(); ++i) {
        if (i < tokens.size() && tokens[i].empty()) continue;
        previous = current;
        current = next;
        next = i < tokens.size() ? tokens[i] : "";
        if (current.empty()) continue;
        std::string pattern =
            useTable ? patternFor(codeOf(previous), codeOf(current), codeOf(next)) : "";
        if (pattern.empty()) pattern = "555";
        // A pattern is three digits; a short one is filled with the level of the middle.
        pattern.resize(3, '5');
        // A leading "?" takes the last digit of the previous pattern, so the pitch carries over
        // between tokens. For example, "?31" after "542" becomes "231".
        if (pattern[0] == '?') pattern[0] = lastDigit;
        lastDigit = pattern[2];
        // substr(4) drops the "[xx]" tag of a two-character code and keeps the token's text.
        out.push_back(pattern + "|" + (current.size() > 4 ? current.substr(4) : ""));
    }
    return out;
}

}  // namespace uttsProsodia
