// Inside the spoken line input: the state of one edit and the operations its files share.
#pragma once

#include <cstdint>
#include <string>

#include "speech/tlwin.h"

namespace tlwin::lineinput {

// One edit; lives for one call. Positions are 1-based.
struct Edit {
    std::string text;   // always maxLength characters, padded with blanks
    std::string entry;  // the padded text as the call found it (Ctrl+U)
    int32_t column = 1, row = 1, maxLength = 0, width = 0;
    int32_t cursor = 1;  // 1 .. maxLength + 1
    int32_t scroll = 1;  // first position shown
    int32_t selectionStart = 0, selectionEnd = 0;  // 0: not set
    const TextWatch* watch = nullptr;
    std::string told;  // the padded text the watch was last told of
    bool firstKey = true;
    bool ended = false;
    uint8_t lastCode = 0;

    uint8_t at(int32_t position) const {
        return position >= 1 && position <= maxLength ? static_cast<uint8_t>(text[position - 1])
                                                      : ' ';
    }
    bool blankAt(int32_t position) const { return at(position) == ' '; }
    bool selected() const { return selectionStart != 0 && selectionEnd != 0; }
    void clearSelection() { selectionStart = selectionEnd = 0; }
    // Just after the last character that is not a blank (1 for a blank text).
    int32_t textEnd() const;
    void end(uint8_t code) {
        ended = true;
        lastCode = code;
    }
};

// line_edit.cpp
void draw(Edit& e);
// Tells the watch of a changed text.
void tellChange(Edit& e);
void deleteAtCursor(Edit& e, bool sayDel);
// line_edit_keys.cpp
void ordinaryKey(Edit& e, uint8_t key);
void extendedKey(Edit& e, uint8_t code, bool shift);
// line_edit_words.cpp
bool isWordLetter(uint8_t c);
bool isDigit(uint8_t c);
// Click and true when a word was reached; beep and false at the limit.
bool wordLeft(Edit& e);
bool wordRight(Edit& e);
void deleteWord(Edit& e);
void readWordAtCursor(Edit& e);
// line_edit_reading.cpp: what a movement reached, said after it.
void sayCharAt(const Edit& e, int32_t position);
void sayPosition(const Edit& e);
void sayWordReached(Edit& e);
void saySelection(const Edit& e);
// line_edit_clipboard.cpp
void copy(const Edit& e);
void paste(Edit& e);
void openWordAsLink(const Edit& e);

}  // namespace tlwin::lineinput
