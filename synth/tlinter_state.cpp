// tlinter's one state, its character classes and small word helpers.
#include <algorithm>
#include <cstring>

#include "synth/tlinter_internal.h"
#include "synth/tlinter_testing.h"

namespace tlinter {

namespace {

using Classes = std::array<std::uint16_t, 256>;

// ORs cls into the bits of each character of the null-terminated members, so a character can
// belong to many classes.
void addClass(Classes& classes, const char* members, std::uint16_t cls) {
    for (const char* p = members; *p; ++p) classes[static_cast<unsigned char>(*p)] |= cls;
}

}  // namespace

// Both cases of each letter share its classes, and Y and W count as consonants. The accent marks
// are word characters, so they stay inside a word.
std::array<std::uint16_t, 256> defaultClasses() {
    Classes classes{};
    for (char c = 'A'; c <= 'Z'; ++c) {
        const char pair[3] = {c, lowerAscii(c), 0};
        addClass(classes, pair, kLetter | kWordChar);
        if (!std::strchr("AEIOU", c)) addClass(classes, pair, kConsonant);
    }
    addClass(classes, "AEIOUaeiou", kVowel);
    addClass(classes, " !,.:;?", kSeparator);
    addClass(classes, "\"'^`~", kAccent | kWordChar);
    addClass(classes, "gq", kGQ);
    addClass(classes, "EIei", kFront);
    addClass(classes, "AOao", kBack);
    return classes;
}

namespace {
State theState;
}  // namespace

State& state() {
    return theState;
}

bool is(char c, std::uint16_t cls) {
    return theState.classes[static_cast<unsigned char>(c)] & cls;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Positions outside 1..length read as '\0', which is in no class, so the stress code can look past
// either end.
char wordAt(int k) {
    return k >= 1 && k <= theState.length ? theState.word[k] : '\0';
}

std::string currentWord() {
    return std::string(&theState.word[1], theState.length);
}

// Cuts w to maxWordLength; vowelCount and accentFlag are left as they were.
void setWord(const std::string& w) {
    theState.length = static_cast<int>(std::min<std::size_t>(w.size(), maxWordLength));
    std::memcpy(&theState.word[1], w.data(), theState.length);
}

// The rule pool is not emptied here, so rules loaded earlier stay in the pool but no bucket leads
// to them.
void resetTranslator() {
    theState.classes = defaultClasses();
    theState.buckets.fill(nullptr);
    theState.lastRule = nullptr;
    theState.exceptions.resize(1);
    theState.exceptionCount = 0;
}

namespace testing {

void reset() {
    theState = State{};
    resetTranslator();
}

}  // namespace testing

}  // namespace tlinter
