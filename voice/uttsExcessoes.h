// uttsExcessoes: the voice's exception dictionary (portug.exc). Words the letter rules would
// read wrongly, each with a spelling (in letters, accents steering the stress) that they read
// right. Windows-1252 text, upper case.
#pragma once

#include <string>

#include "synth/tlinter.h"

namespace uttsExcessoes {

using palavra_alias = tlinter::palavra_alias;
constexpr int maxVoiceExceptions = 15000;

// Reads the exceptions file, upper-casing every line; the table is sorted afterwards.
// False when the file cannot be opened (the table stays empty).
bool loadVoiceExceptions(const std::string& fileName);
// Replaces the word (upper case, not empty) by its spelling; a final S or M is stripped and
// put back when only the shorter word is in the table.
void lookupVoiceException(std::string& word);
// Empties the table.
void clearVoiceExceptions();
int voiceExceptionCount();

}  // namespace uttsExcessoes
