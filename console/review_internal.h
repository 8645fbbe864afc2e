// Inside the screen review: its state and the operations its files share.
#pragma once

#include <cstdint>
#include <string>

#include "console/review.h"

namespace review::detail {

struct ReviewState {
    int32_t row = 1, column = 1;  // column 81: just after the last column
    std::string searchText;       // kept between searches
    Voice voice;
};
extern ReviewState state;

constexpr int32_t kLastColumn = 80;

// The screen, read safely: outside it every cell is a blank of attribute 0.
uint8_t cell(int32_t column, int32_t row);
uint8_t attrAt(int32_t column, int32_t row);
bool blank(int32_t column, int32_t row);
int32_t rows();
// 1 + the column of the row's last non-blank cell (1 for a blank row).
int32_t endOfLine(int32_t row);
void emptyKeyQueue();

// The voice, silent where no function is given.
void say(const std::string& text);
void spell(const std::string& text);
void sayChar(uint8_t c);
void message(const std::string& code);
void click();
void beep();
void errorPattern();
void waitSpeech();
bool engineActive();

// review_reading.cpp
void readWord();
void readRange(int32_t r1, int32_t r2, int32_t c1, int32_t c2, bool keepPosition);
void readLine();
struct Field {
    int32_t first, last;
};
Field fieldAt(int32_t column, int32_t row);
void rangeCommand(uint8_t first);

// review_moves.cpp
void previousWord();
void nextWord();
void firstLetter();
void lastLetter();
void find();
void search();
void goToRowColumn();
void copyScreen();

}  // namespace review::detail
