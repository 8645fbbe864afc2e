// uttsPortug: words to phoneme lines by the letter rules, with the stressed phoneme marked
// (">"), punctuation to pause codes, and the liaison of a final r or s with a following vowel.
#pragma once

#include <string>
#include <vector>

namespace uttsPortug {

using PhonemeList = std::vector<std::string>;

// tokens: "ppp|text" entries (pitch pattern, bar, token text). Each token gives its start line
// ";ppp|text", then its phonemes and an empty line (a word), a pause code ("_," "_." ...) or
// "__" and an empty line (an empty token). The list ends with "__".
PhonemeList transcribeUtterance(const std::vector<std::string>& tokens);
// Appends the word's phonemes and an empty line; stressPosition < 1 sets no stress marker.
void transcribeWord(const std::string& word, int stressPosition, PhonemeList& phonemes);
void punctuationPause(char ch, PhonemeList& phonemes);
// r2 -> r and s2 -> z at a word's end when the next word starts with a vowel phoneme.
void applyLiaison(PhonemeList& phonemes);

}  // namespace uttsPortug
