// The MBROLA lines of a text, printed for reading.
#pragma once

#include <string>

namespace voicecompare {

// dfn empty: every pair of the names in DATA/fonemas.txt counts as a diphone.
int printLines(const std::string& utf8Text, const std::string& dataFolder, const std::string& dfn);

}  // namespace voicecompare
