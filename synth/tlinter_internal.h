// Shared state and steps of tlinter, used by its own files and by its tests.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "synth/tlinter.h"

namespace tlinter {

struct regra {
    std::string antes;    // left context, at most 5
    std::string foco;     // the letters replaced, at most 5
    std::string depois;   // right context, at most 5
    std::string fonemas;  // output, at most 11
    regra* proxima = nullptr;
};

constexpr int bucketCount = 64;  // first characters 32 ('space') to 95 ('_')
constexpr int bucketBase = 32;
constexpr char unspeakable = '\x01';

// Class bits per byte value.
enum CharClass : std::uint16_t {
    kVowel = 1 << 0,
    kConsonant = 1 << 1,
    kLetter = 1 << 2,
    kSeparator = 1 << 3,
    kAccent = 1 << 4,
    kWordChar = 1 << 5,
    kGQ = 1 << 6,
    kFront = 1 << 7,
    kBack = 1 << 8,
};

std::array<std::uint16_t, 256> defaultClasses();

struct State {
    std::array<std::uint16_t, 256> classes = defaultClasses();
    std::array<regra*, bucketCount> buckets{};
    regra* lastRule = nullptr;
    std::deque<regra> pool;  // owns every rule read

    // Current word, 1-based: word[1..length].
    std::array<char, maxWordLength + 1> word{};
    int length = 0;
    int vowelCount = 0;       // of the word as read, before any exception
    bool accentFlag = false;  // an accent mark other than the diaeresis was read

    // Entries 1..exceptionCount, as many as were read; entry 0 is unused.
    std::vector<palavra_alias> exceptions = std::vector<palavra_alias>(1);
    int exceptionCount = 0;
};

State& state();

bool is(char c, std::uint16_t cls);
char lowerAscii(char c);
char upperAscii(char c);
// Character k of the current word, or 0 outside 1..length.
char wordAt(int k);
std::string currentWord();
void setWord(const std::string& w);

std::string prepareText(const std::string& text);
bool nextWord(const std::string& prepared, std::size_t& position);  // position 0-based
void markStress();
bool isSpelledWord();
void spellWord(std::string& out);
void applyRules(std::string& out);
bool leftContextMatches(const std::string& antes, int cursor);
bool rightContextMatches(const std::string& depois, int cursor);

}  // namespace tlinter
