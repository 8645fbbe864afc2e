// uttsPreproc: the voice's text preprocessing and its abbreviation table (portug.abr).
// Numbers, ordinals, abbreviations, symbols and consonant-only words become Portuguese words;
// what is left is words, blanks and the punctuation the later stages read.
// All text is Windows-1252; positions are 1-based.
#pragma once

#include <cstdint>
#include <string>

namespace uttsPreproc {

// The whole rewrite of one utterance's text.
std::string preprocessText(const std::string& text);

// Reads the number that starts at `pos` (a digit) and moves `pos` past what it took.
std::string readNumberWords(const std::string& text, int& pos);
std::string cardinalWords(int64_t n);
// Words of one three-digit group (0 to 4, from the left) of a 15-digit text, with its scale.
std::string groupWords(const std::string& digits, int group);
// gender 'm' or 'f'.
std::string ordinalWords(char gender, int64_t n);
// Spoken name of a character; empty when it has none.
std::string charName(char ch);
// Reads the word at `pos`; a word of consonants only comes back spelled.
std::string readWordOrSpell(const std::string& text, int& pos);

// Abbreviation table. Lines "abbreviation = expansion"; ";" starts a comment line.
// False when the file does not exist or cannot be opened.
bool loadAbbreviations(const std::string& fileName);
// Expansion of the word (any case), or empty.
std::string lookupAbbreviation(const std::string& word);
int abbreviationCount();

}  // namespace uttsPreproc
