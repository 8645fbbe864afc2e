// SonaTeca: the program's entry and its one-key main menu. Plays a media file named on the
// command line and ends, or greets and runs the menu until Esc or F.
//
// Text is Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace SonaTeca {

// The option being run: the upper-cased menu key, or one of these two start values.
constexpr uint8_t playArgumentChoice = 30;  // play the command-line file and end
constexpr uint8_t noFileChoice = 32;        // started without a file
extern uint8_t menuChoice;
// The media file name as sent to the media device (quoted when it holds a space); empty if none.
extern std::string currentFile;
// The media file is open under the alias disp1.
extern bool deviceOpen;

// Surrounding blanks removed; a name holding a space is put in double quotes.
std::string quoteIfSpaced(const std::string& name);

// The whole program: start-up, the command-line file or the menu, the end (exit code 0).
[[noreturn]] void run(int argc, char** argv);

}  // namespace SonaTeca
