// tlinter: Portuguese text to phoneme strings for the diphone voice, driven by a
// rules file (regras.rgr) and an exception dictionary (portug.exc).
// All text is Windows-1252 bytes.
#pragma once

#include <string>

namespace tlinter {

// One exception entry: a word and the spelling the rules should read instead.
struct palavra_alias {
    std::string palavra;
    std::string alias;
};

constexpr int maxExceptions = 15000;
constexpr int maxWordLength = 256;

// Builds the character classes, empties the rule buckets and the exception table.
void resetTranslator();
// Reads a rules file. False when it cannot be opened (no rules then).
bool loadRules(const std::string& fileName);
void freeRules();
// Text to phoneme string: "[" units separated by "/" "]" per word.
void translateText(const std::string& text, std::string& phonemes);
std::string translateText(const std::string& text);

// Reads the exceptions file (after loadRules). False when it cannot be opened.
bool loadExceptions(const std::string& fileName);
// Replaces the current word by its alias when the table has it.
void lookupException();

}  // namespace tlinter
