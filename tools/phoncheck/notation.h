// A common phoneme notation for the built-in voice's phoneme strings and
// espeak-ng's pt-br phoneme names, so that the two can be compared.
#pragma once

#include <string>
#include <vector>

namespace phoncheck {

// sym is one of: a e e^ i o o^ u, a~ e~ i~ o~ u~ (vowels), w y (semivowels),
// p b t d k g f v s z x j m n nh l lh r rr tch dj (consonants), "_c" (a spelled
// character), or "?name" for a name the mapping does not know.
struct Phone {
    std::string sym;
    bool stressed = false;
};
using Phones = std::vector<Phone>;

Phones fromOurs(const std::string& phonemeString);
// names: espeak's phoneme names separated by "|", stress marks attached.
Phones fromEspeak(const std::string& names);

// Differences that are not faults of either side, applied to both.
void normaliseShared(Phones& p);
// Open and closed e and o as one vowel each.
void mergeMidVowels(Phones& p);

bool isVowel(const Phone& p);
// Position of the stressed vowel counted from the word's end (1 = last vowel);
// a word of one vowel counts as stressed on it; 0 when there is no stress.
int stressFromEnd(const Phones& p);
bool sameSounds(const Phones& a, const Phones& b);
std::string show(const Phones& p);

}  // namespace phoncheck
