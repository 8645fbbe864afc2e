// Moving by word, to the first and last letter, finding text, going to a row and column, and
// copying the screen.
#include <string>

#include "console/review_internal.h"
#include "console/tlcrt.h"

namespace review::detail {

namespace {

// Only ASCII letters count here; the accented bytes that isWordChar accepts do not.
bool plainLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void goToLetter(int32_t row, int32_t column) {
    state.row = row;
    state.column = column;
}

std::string rowText(int32_t row) {
    std::string text;
    // Always 80 characters; index i holds column i + 1, which search uses to turn a found offset
    // into a column.
    for (int32_t c = 1; c <= kLastColumn; ++c) text += static_cast<char>(cell(c, row));
    return text;
}

// Reads one key; an extended key (0 and its code) is taken whole and given as 0.
uint8_t readPlainKey() {
    const uint8_t key = TlCrt::readKey();
    // The code byte is consumed so it is not taken as the next key.
    if (key == 0) TlCrt::readKey();
    return key;
}

}  // namespace

// Skips blanks to the left, then the word's characters, and lands on the word's first column. If
// only blanks lie to the left, it beeps and goes to column 1. A word that starts in column 1 is
// reached with a beep instead of a click.
void previousWord() {
    const int32_t row = state.row;
    int32_t c = state.column - 1;
    while (c >= 1 && blank(c, row)) --c;
    if (c < 1) {
        beep();
        state.column = 1;
        return;
    }
    while (c >= 1 && !blank(c, row)) --c;
    if (c >= 1)
        click();
    else
        beep();
    state.column = c + 1;
}

// Skips the rest of the current word and then the blanks after it. Passing column 80 means no word
// followed, so it beeps and goes to the end of the line's text.
void nextWord() {
    const int32_t row = state.row;
    while (state.column <= kLastColumn && !blank(state.column, row)) ++state.column;
    while (state.column <= kLastColumn && blank(state.column, row)) ++state.column;
    if (state.column <= kLastColumn) {
        click();
    } else {
        beep();
        state.column = endOfLine(row);
    }
}

void firstLetter() {
    // Scans top to bottom and left to right. With no letter anywhere, the current line is read and
    // the position does not change.
    for (int32_t r = 1; r <= rows(); ++r)
        for (int32_t c = 1; c <= kLastColumn; ++c)
            if (plainLetter(cell(c, r))) {
                goToLetter(r, c);
                readLine();
                return;
            }
    readLine();
}

void lastLetter() {
    // Scans from the bottom right, so the last letter on screen is found first.
    for (int32_t r = rows(); r >= 1; --r)
        for (int32_t c = kLastColumn; c >= 1; --c)
            if (plainLetter(cell(c, r))) {
                goToLetter(r, c);
                readLine();
                return;
            }
    readLine();
}

// Esc (27) clears the text and returns without searching; Enter (13) searches. Backspace (8) plays
// a message and speaks the character it removes.
void find() {
    say("Qual texto");
    // Each find starts from empty text; search on its own reuses the last text.
    state.searchText.clear();
    for (;;) {
        const uint8_t key = readPlainKey();
        if (key == 27) {
            state.searchText.clear();
            return;
        }
        if (key == 13) break;
        if (key == 0) continue;  // no character to look for
        if (key == 8) {
            if (!state.searchText.empty()) {
                message("_DEL");
                sayChar(static_cast<uint8_t>(state.searchText.back()));
                state.searchText.pop_back();
            }
            continue;
        }
        state.searchText += static_cast<char>(key);
        sayChar(key);
    }
    search();
}

void search() {
    if (!state.searchText.empty()) {
        for (int32_t r = state.row; r <= rows(); ++r) {
            std::string text = rowText(r);
            // What lies at or before the position cannot match again.
            if (r == state.row)
                for (int32_t c = 0; c < state.column && c < kLastColumn; ++c) text[c] = ' ';
            const size_t at = text.find(state.searchText);
            if (at != std::string::npos) {
                state.row = r;
                state.column = static_cast<int32_t>(at) + 1;
                click();
                return;
            }
        }
    }
    beep();
    beep();
}

void goToRowColumn() {
    say("Entre linha e coluna");
    // Exactly four digits: "0512" gives row 5, column 12. Any other key, extended keys included,
    // gives two beeps and changes nothing. Values such as 00 are left to clampPosition.
    int32_t digits[4];
    for (int32_t& d : digits) {
        const uint8_t key = readPlainKey();
        if (key < '0' || key > '9') {
            beep();
            beep();
            return;
        }
        sayChar(key);
        d = key - '0';
    }
    state.row = digits[0] * 10 + digits[1];
    state.column = digits[2] * 10 + digits[3];
}

void copyScreen() {
    std::string text;
    // Each row is taken as all 80 cells, trailing blanks included, followed by CR LF.
    for (int32_t r = 1; r <= rows(); ++r) text += rowText(r) + "\r\n";
    TlCrt::copyToClipboard(text.c_str());
}

}  // namespace review::detail
