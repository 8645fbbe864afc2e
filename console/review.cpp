// The review loop and its key tables.
#include "console/review.h"

#include <string>

#include "console/review_internal.h"
#include "console/review_testing.h"
#include "console/tlcrt.h"

namespace review {
namespace detail {

// The one review state that all the review files share. screenReview sets its position from the
// cursor, and testing::reset puts every field back to its default.
ReviewState state;

// Any position off the 80-column grid or below the last row reads as a blank, so callers may step
// one past an edge without checking. For example, cell(81, 1) gives ' ' and never asks TlCrt.
uint8_t cell(int32_t column, int32_t row) {
    if (column < 1 || column > kLastColumn || row < 1 || row > rows()) return ' ';
    return TlCrt::screenCharAt(column, row);
}

// Off-screen positions read as attribute 0 without asking TlCrt, which is what stops fieldAt at
// the edges of the row.
uint8_t attrAt(int32_t column, int32_t row) {
    if (column < 1 || column > kLastColumn || row < 1 || row > rows()) return 0;
    return TlCrt::screenAttrAt(column, row);
}

bool blank(int32_t column, int32_t row) { return cell(column, row) == ' '; }

int32_t rows() { return TlCrt::screenRows; }

// Scans left from column 80 for the last non-blank cell and returns one past it. A row holding
// "ab" in columns 1–2 gives 3, and a blank row gives 1.
int32_t endOfLine(int32_t row) {
    for (int32_t c = kLastColumn; c >= 1; --c)
        if (!blank(c, row)) return c + 1;
    return 1;
}

// Reads and drops every pending key, so keys typed ahead of an error are not taken as commands.
void emptyKeyQueue() {
    while (TlCrt::keyPressed()) TlCrt::readKey();
}

void say(const std::string& text) {
    if (state.voice.speakText) state.voice.speakText(text);
}
void spell(const std::string& text) {
    if (state.voice.spellText) state.voice.spellText(text);
}
void sayChar(uint8_t c) {
    if (state.voice.speakChar) state.voice.speakChar(c);
}
void message(const std::string& code) {
    if (state.voice.playMessage) state.voice.playMessage(code);
}
void click() {
    if (state.voice.clickSound) state.voice.clickSound();
}
void beep() {
    // With no beep sound given, the key queue is still emptied, so a beep always drops the keys
    // typed ahead, heard or not.
    if (state.voice.beepSound)
        state.voice.beepSound();
    else
        emptyKeyQueue();
}
void errorPattern() {
    // Beep, click, beep is the signal for a key or two-letter command the review does not know.
    beep();
    click();
    beep();
}
void waitSpeech() {
    // readRange calls this once after reading a range; the bool that speechBusy returns is not
    // used here.
    if (state.voice.speechBusy) state.voice.speechBusy();
}
// False when no engine query is given, so readRange then reads word by word.
bool engineActive() { return state.voice.externalEngineActive && state.voice.externalEngineActive(); }

}  // namespace detail

namespace {
using namespace detail;

void previousCharacter() {
    // At column 1 it beeps but still decrements, leaving column 0; clampPosition then beeps and
    // puts the column back to 1.
    if (state.column < 2)
        beep();
    else
        sayChar(cell(state.column - 1, state.row));
    --state.column;
}

void nextCharacter() {
    // Column 81 is spoken as the blank that cell returns there. The increment to 82 then makes
    // clampPosition beep and set column 80.
    if (state.column > kLastColumn + 1)
        beep();
    else
        sayChar(cell(state.column, state.row));
    ++state.column;
}

void nextField() {
    // Moves two past the field's end, which skips the cell that ended the field: a field in
    // columns 5–9 moves the position to 11. On a separator, fieldAt gives last = column - 1, so
    // the move is one column. Landing past 80 goes to the end of the line's text, without a click.
    state.column = fieldAt(state.column, state.row).last + 2;
    if (state.column <= kLastColumn)
        click();
    else
        state.column = endOfLine(state.row);
}

// Speaks the row and then the column, for example "3 12".
void sayPosition() { say(std::to_string(state.row) + " " + std::to_string(state.column)); }

bool isLetter(uint8_t k) { return (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z'); }

void plainKey(uint8_t key) {
    switch (key) {
        // Nothing to do for 27: screenReview's loop tests the same key and ends.
        case 27: return;
        case ' ': readLine(); return;
        case 13:
            // The row is not checked here; past the last row, clampPosition beeps and holds it at
            // rows().
            ++state.row;
            state.column = 1;
            click();
            return;
        case 9: nextField(); return;
        case 8: previousCharacter(); return;
        case 3: copyScreen(); return;
        case 11:
        case 12: sayPosition(); return;
    }
    // A letter begins a two-letter command; rangeCommand reads the second key itself.
    if (isLetter(key))
        rangeCommand(key);
    else
        errorPattern();
}

void lineAt(int32_t row) {
    // readLine restores the position after reading, so it stays at column 1 of this row.
    state.row = row;
    state.column = 1;
    readLine();
}

void extendedKey(uint8_t code) {
    switch (code) {
        case 59:
            // When an external engine is active and a key is already waiting, the word is skipped
            // so the waiting key is handled at once.
            if (!(engineActive() && TlCrt::keyPressed())) readWord();
            // If the word ended at or past column 80, the position moves to the end of the line's
            // text.
            if (state.column >= kLastColumn) {
                click();
                state.column = endOfLine(state.row);
            }
            return;
        case 75: previousCharacter(); return;
        case 77: nextCharacter(); return;
        case 71: state.column = 1; return;
        case 79: state.column = endOfLine(state.row); return;
        case 72:
            // Above row 1 it beeps and stays on row 1 without reading; otherwise it reads the new
            // row.
            --state.row;
            state.column = 1;
            if (state.row < 1) {
                beep();
                state.row = 1;
            } else {
                readLine();
            }
            return;
        case 80:
            ++state.row;
            state.column = 1;
            // The click comes before the check, so moving down past the last row gives a click and
            // then a beep.
            click();
            if (state.row > rows()) {
                beep();
                state.row = rows();
            } else {
                readLine();
            }
            return;
        case 73: lineAt(1); return;
        case 81: lineAt(rows()); return;
        case 115: previousWord(); return;
        case 116: nextWord(); return;
        case 132: firstLetter(); return;
        case 118: lastLetter(); return;
        case 94: {
            // keepPosition is true, so the position returns to where it was once the field is
            // read.
            Field f = fieldAt(state.column, state.row);
            readRange(state.row, state.row, f.first, f.last, true);
            return;
        }
        case 63: find(); return;
        case 98: search(); return;
        case 64: goToRowColumn(); return;
    }
    errorPattern();
}

// Each limit beeps and drops the keys typed ahead.
void clampPosition() {
    if (state.column < 1) {
        beep();
        emptyKeyQueue();
        state.column = 1;
    }
    // A column past 81 goes back to 80, not 81.
    if (state.column > kLastColumn + 1) {
        beep();
        emptyKeyQueue();
        state.column = kLastColumn;
    }
    if (state.row < 1) {
        beep();
        emptyKeyQueue();
        state.row = 1;
    }
    if (state.row > rows()) {
        beep();
        emptyKeyQueue();
        state.row = rows();
    }
}

}  // namespace

// The pointers are copied as given; each helper checks its own pointer, so fields left null stay
// silent.
void setVoice(const Voice& voice) { state.voice = voice; }

void screenReview() {
    beep();
    // Saved in the 1-based form that whereX and whereY give, and restored by gotoXY at the end.
    const int32_t savedColumn = TlCrt::whereX(), savedRow = TlCrt::whereY();
    state.row = savedRow;
    state.column = savedColumn;
    uint8_t key;
    do {
        // The cursor follows the review position on every pass; gotoXY clamps it to the text
        // window.
        TlCrt::gotoXY(state.column, state.row);
        key = TlCrt::readKey();
        // A 0 byte means an extended key, and its code is the next byte read.
        if (key == 0)
            extendedKey(TlCrt::readKey());
        else
            plainKey(key);
        // Runs after every key, so any command may leave the position out of range and rely on
        // this to pull it back.
        clampPosition();
    } while (key != 27);
    // Two beeps mark the end, against the single beep at the start.
    beep();
    beep();
    TlCrt::gotoXY(savedColumn, savedRow);
}

namespace testing {
// A default-constructed state also clears the voice, so tests start silent.
void reset() { state = detail::ReviewState{}; }
int32_t row() { return state.row; }
int32_t column() { return state.column; }
}  // namespace testing

}  // namespace review
