// The second voice's transcription of one word, in the comparison notation of phoncheck.
#pragma once

#include <string>
#include <vector>

#include "notation.h"

namespace voicecompare {

// The phoneme lines of one word as the front end makes them (exception, stress, rules).
std::vector<std::string> transcribe(const std::string& cp1252Word);
// Lines to the common notation: vowels, semivowels, consonants, with the stress.
phoncheck::Phones toNotation(const std::vector<std::string>& lines);

}  // namespace voicecompare
