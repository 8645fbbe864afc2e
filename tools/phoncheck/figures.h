// The agreement figures of a word list checked against espeak-ng: counted per word, printed at
// the end. Shared by phoncheck (built-in voice) and voicecompare (second voice).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "notation.h"

namespace phoncheck {

struct Figures {
    std::size_t words = 0, same = 0, strict = 0, stress = 0, both = 0, shown = 0;
    std::map<std::pair<std::string, std::string>, std::size_t> kinds;
};

double percent(std::size_t n, std::size_t total);

// Counts one word whose two transcriptions went through normaliseShared, with the strict
// (open/closed e and o told apart) and stress verdicts already taken; merges the mid vowels for
// the plain verdict, keeps the kinds of disagreement and prints up to `show` disagreeing words.
void tallyWord(Figures& f, const std::string& word, Phones ours, Phones theirs, bool strictSame,
               bool stressSame, double kinds, double show);

void report(const Figures& f, double kinds);

}  // namespace phoncheck
