// espeak-ng pt-br's own phoneme durations, gathered under our phoneme names.
#pragma once

#include <string>

namespace voicecompare {

// Speaks the UTF-8 text file with espeak-ng pt-br and prints "name = ms" for each of our
// phonemes (the median of espeak-ng's phonemes that say it); 0 on success.
int printDurations(const std::string& textFile, const std::string& dataFolder);

}  // namespace voicecompare
