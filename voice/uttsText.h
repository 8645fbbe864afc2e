// Small Windows-1252 text helpers shared by the voice package's units.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace uttsText {

// Upper and lower case of one Windows-1252 byte, accented letters included.
char upper(char c);
char lower(char c);
std::string upper(std::string s);
std::string lower(std::string s);
// Blanks and control characters cut from both ends.
std::string trim(std::string_view s);
// A UTF-8 literal of the source as Windows-1252 bytes.
std::string cp(std::string_view utf8);

// Character classes of the voice's texts and rules (Windows-1252).
enum Class : unsigned {
    kLetter = 1 << 0,      // letters of the text, accented ones included
    kConsonant = 1 << 1,   // W and Y count as consonants; Ç and Ñ too
    kKeptPunct = 1 << 2,   // blank ! ( ) , . : ; ? : punctuation the later stages read
    kVowel = 1 << 3,       // vowels of the letter rules' contexts
    kBackVowel = 1 << 4,   // A O Á Â Ó Ô
    kFrontVowel = 1 << 5,  // E I É Í
    kLR = 1 << 6,
    kLMNRZ = 1 << 7,
    kNRS = 1 << 8,
};
bool is(char c, unsigned classes);
// Reads one line of a text file (CR LF or LF); false at the end of the file.
bool readLine(std::FILE* f, std::string& line);

}  // namespace uttsText
