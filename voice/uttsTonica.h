// uttsTonica: which vowel of a word carries the stress.
#pragma once

#include <string>

namespace uttsTonica {

// 1-based position of the stressed vowel of the word (any case), 0 for none.
int findStressedVowel(const std::string& word);
// Words that take no stress mark: shorter than three letters, and POR DAS DOS COM NÃO SIM.
bool isUnstressedWord(const std::string& word);

}  // namespace uttsTonica
