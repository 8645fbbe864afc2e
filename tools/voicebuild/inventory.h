// The built-in voice's phoneme symbols (data/fonemas.txt) and the units cut for them.
#pragma once

#include <string>
#include <vector>

namespace voicebuild {

enum class Kind { Vowel, Semivowel, Consonant };

struct Symbol {
    std::string name;  // as in phoneme strings: "a", "a^", "e~", "nh", "tch"
    Kind kind = Kind::Consonant;
    std::vector<std::string> espeak;  // espeak-ng phonemes that say it
    std::string base() const;         // the name without its mark
    std::string mark() const;         // "", "CIRC" or "TIL"
};

// One database entry: its index name and the symbols it is cut from.
struct Unit {
    std::string name;
    std::vector<const Symbol*> symbols;
};

// Reads the columns symbol, IPA, example, espeak names (runs of two or more blanks apart).
bool readInventory(const std::string& path, std::vector<Symbol>& out, std::string& error);
// Every name the synthesizer can look up: $C, $V, $CV, $CWV, $VW, $VY, $NN.
// Names over 8 characters are left out: the synthesizer never finds them.
std::vector<Unit> unitsOf(const std::vector<Symbol>& symbols);

}  // namespace voicebuild
