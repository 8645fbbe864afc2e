/*
 * Runs the second voice's word pipeline (upper-casing, exception lookup, stress finding and
 * transcription) on a CP1252 word. toNotation then turns its phoneme lines into phoncheck's
 * notation so that they can be compared with another transcription.
 */
#include "ours.h"

#include <map>

#include "voice/uttsExcessoes.h"
#include "voice/uttsPortug.h"
#include "voice/uttsText.h"
#include "voice/uttsTonica.h"

namespace voicecompare {

std::vector<std::string> transcribe(const std::string& cp1252Word) {
    std::string word = uttsText::upper(cp1252Word);
    uttsExcessoes::lookupVoiceException(word);
    // Words judged unstressed get 0 as their stress position.
    const int stress = uttsTonica::isUnstressedWord(word) ? 0 : uttsTonica::findStressedVowel(word);
    std::vector<std::string> lines;
    uttsPortug::transcribeWord(word, stress, lines);
    return lines;
}

namespace {

// Leaves out w and y, which toNotation resolves from their neighbours. A name that is not here
// comes out with a "?" prefix, so it shows as a disagreement.
const std::map<std::string, std::string> names = {
    {"a", "a"},   {"@", "a~"}, {"e", "e^"},  {"ee", "e"},  {"en", "e~"}, {"i", "i"},  {"in", "i~"},
    {"o", "o^"},  {"oo", "o"}, {"on", "o~"}, {"u", "u"},   {"un", "u~"}, {"m2", "w"}, {"b", "b"},
    {"d", "d"},   {"f", "f"},  {"g", "g"},   {"h", "rr"},  {"j", "j"},   {"k", "k"},  {"l", "l"},
    {"lh", "lh"}, {"m", "m"},  {"n", "n"},   {"nh", "nh"}, {"p", "p"},   {"r", "r"},  {"r2", "r"},
    {"rr", "rr"}, {"s", "s"},  {"s2", "s"},  {"t", "t"},   {"v", "v"},   {"x", "x"},  {"z", "z"},
};

// Checks the voice's own names before they are mapped, so it can test the next line's name.
bool vowelName(const std::string& n) {
    return n == "a" || n == "@" || n == "e" || n == "ee" || n == "en" || n == "i" || n == "in" ||
           n == "o" || n == "oo" || n == "on" || n == "u" || n == "un";
}

}  // namespace

phoncheck::Phones toNotation(const std::vector<std::string>& lines) {
    std::vector<std::pair<std::string, bool>> plain;
    for (std::string l : lines) {
        bool stressed = false;
        // A leading '>' marks the phoneme as stressed and is removed before the lookup.
        if (!l.empty() && l[0] == '>') stressed = true, l.erase(0, 1);
        if (!l.empty() && l[0] == '\xA8') l.erase(0, 1);
        if (!l.empty()) plain.emplace_back(l, stressed);
    }
    phoncheck::Phones out;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const auto& [n, stressed] = plain[i];
        if (n == "w" || n == "y") {
            // The same name serves the semivowel and the final unstressed vowel.
            // After an unstressed i it is the final vowel ("Anísio", "série").
            const bool nextVowel = i + 1 < plain.size() && vowelName(plain[i + 1].first);
            const bool afterVowel = !out.empty() && phoncheck::isVowel(out.back());
            const bool afterHigh = afterVowel && !out.back().stressed && out.back().sym == "i";
            // A glide follows a vowel other than an unstressed i, or comes before a vowel without
            // one before it. For i, w, a, the w follows an unstressed i and becomes the vowel u.
            const bool glide = (afterVowel && !afterHigh) || (nextVowel && !afterVowel);
            out.push_back({glide ? n : (n == "w" ? "u" : "i"), stressed});
            continue;
        }
        auto it = names.find(n);
        out.push_back({it == names.end() ? "?" + n : it->second, stressed});
    }
    return out;
}

}  // namespace voicecompare
