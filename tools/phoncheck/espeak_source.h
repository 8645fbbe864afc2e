// espeak-ng pt-br phoneme names for a list of words, cached in a file.
#pragma once

#include <string>
#include <vector>

namespace phoncheck {

// One "|"-separated name string per word. A cache file, when given, holds
// "word<TAB>names" lines and is used when it covers exactly these words.
bool espeakPhonemes(const std::vector<std::string>& utf8Words, const std::string& cachePath,
                    std::vector<std::string>& names);

}  // namespace phoncheck
