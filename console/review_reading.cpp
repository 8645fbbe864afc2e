// Reading aloud: the word reader, fields and the range reader with its two-letter commands.
#include <string>

#include "console/review_internal.h"
#include "console/tlcrt.h"

namespace review::detail {

namespace {

bool isWordChar(uint8_t c) {
    // ASCII letters and digits count, as does each byte of the table and each byte 0x20 below one
    // of them.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    static const std::string accented = "\xE0\xE1\xE2\xE3\xE7\xE9\xEA\xED\xF1\xF3\xF4\xF5\xFA";
    for (char a : accented) {
        const uint8_t lower = static_cast<uint8_t>(a);
        if (c == lower || c == lower - 0x20) return true;
    }
    return false;
}

bool isConsonant(uint8_t c) {
    // Folds lowercase to uppercase, then accepts B–Z except the vowels, so Y counts. Bytes outside
    // ASCII never do.
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
    return c >= 'B' && c <= 'Z' && c != 'E' && c != 'I' && c != 'O' && c != 'U';
}

bool isSeparator(uint8_t c) {
    // A separator ends a field even where the attribute does not change.
    return c == '!' || c == ':' || c == '?' || c == '|' || (c >= 0xB0 && c <= 0xDF);
}

bool inField(int32_t column, int32_t row, uint8_t attr) {
    // Keeps the starting cell's attribute: a neighbour with another attribute ends the field.
    return column >= 1 && column <= kLastColumn && attrAt(column, row) == attr &&
           !isSeparator(cell(column, row));
}

std::string cells(int32_t row, int32_t from, int32_t to) {
    std::string text;
    for (int32_t c = from; c <= to; ++c) text += static_cast<char>(cell(c, row));
    return text;
}

// Moves state.column past blanks but never beyond last.
void skipBlanks(int32_t last) {
    while (state.column <= last && blank(state.column, state.row)) ++state.column;
}

}  // namespace

void readWord() {
    const int32_t row = state.row;
    while (blank(state.column, row) && state.column < kLastColumn) ++state.column;
    if (blank(state.column, row)) return;
    std::string word;
    do {
        // The first character is taken whatever it is, so a lone sign such as '-' makes a
        // one-character word.
        TlCrt::gotoXY(state.column, row);
        word += static_cast<char>(cell(state.column, row));
        ++state.column;
    } while (state.column <= kLastColumn && isWordChar(cell(state.column, row)));
    // A single character takes in the run of the same character after it: "-----" is said as
    // "---". A word of one consonant goes this way too, so it is said, not spelled.
    if (word.size() == 1) {
        // A run of one sign is read as at most three of it.
        const uint8_t sign = static_cast<uint8_t>(word[0]);
        while (state.column <= kLastColumn && cell(state.column, row) == sign) {
            if (word.size() < 3) word += static_cast<char>(sign);
            ++state.column;
        }
        say(word);
        return;
    }
    // Only words of two or more consonants are spelled: "XYZ" is spelled, while "Rio" is said.
    bool consonants = true;
    for (char c : word) consonants = consonants && isConsonant(static_cast<uint8_t>(c));
    if (consonants)
        spell(word);
    else
        say(word);
}

Field fieldAt(int32_t column, int32_t row) {
    // On a separator or off the grid, it returns an empty field with first = column + 1 and last =
    // column - 1. readRange beeps on that field.
    if (isSeparator(cell(column, row)) || column < 1 || column > kLastColumn)
        return {column + 1, column - 1};
    const uint8_t attr = attrAt(column, row);
    Field f{column, column};
    while (inField(f.first - 1, row, attr)) --f.first;
    while (inField(f.last + 1, row, attr)) ++f.last;
    return f;
}

void readRange(int32_t r1, int32_t r2, int32_t c1, int32_t c2, bool keepPosition) {
    // Only a single row can be an empty range; over several rows, c2 < c1 is read normally.
    if (r1 == r2 && c2 < c1) {
        beep();
        return;
    }
    const int32_t savedRow = state.row, savedColumn = state.column;
    state.column = c1;
    for (int32_t r = r1; r <= r2; ++r) {
        state.row = r;
        // readRange(2, 4, 10, 30) reads row 2 from column 10 to 80, row 3 in full, and row 4 from
        // column 1 to 30.
        const int32_t last = r == r2 ? c2 : kLastColumn;
        if (engineActive()) {
            // A whole row at a time, so that the engine speaks it fluently.
            say(cells(r, state.column, last));
        } else {
            // Word by word, so that a key can stop the reading between words.
            skipBlanks(last);
            while (state.column <= last) {
                readWord();
                skipBlanks(last);
                if (TlCrt::keyPressed()) break;
            }
        }
        // A pending key stops the reading before the click and stays queued for screenReview's
        // loop.
        if (TlCrt::keyPressed()) break;
        state.column = 1;
        click();
    }
    waitSpeech();
    // A range that reached column 80 leaves the position at the end of the line's text, unless
    // keepPosition restores it.
    if (c2 >= kLastColumn) state.column = endOfLine(state.row);
    if (keepPosition) {
        state.row = savedRow;
        state.column = savedColumn;
    }
}

void readLine() { readRange(state.row, state.row, 1, kLastColumn, true); }

void rangeCommand(uint8_t first) {
    // Clearing bit 0x20 folds a lowercase letter to uppercase: 't' becomes 'T'. The caller has
    // already checked for a letter.
    first = static_cast<uint8_t>(first & ~0x20);
    if (first != 'I' && first != 'T' && first != 'L' && first != 'F') {
        errorPattern();
        return;
    }
    uint8_t second = TlCrt::readKey();
    if (second == 0) {
        // Reads the extended key's code so it is not taken as the next key.
        TlCrt::readKey();  // an extended key is no second letter; its code is not a command
        errorPattern();
        return;
    }
    if (second >= 'a' && second <= 'z') second = static_cast<uint8_t>(second - 32);
    // Saved before reading, because the 'T' reads run with keepPosition false and move the
    // position.
    const int32_t r = state.row, c = state.column;
    const bool whole = first == 'T' || first == 'L';
    switch (second) {
        // IT reads from the top to just before the position, FT from the position to the end, and
        // TT or LT the whole screen.
        case 'T':
            if (whole)
                readRange(1, rows(), 1, kLastColumn, false);
            else if (first == 'I')
                readRange(1, r, 1, c - 1, false);
            else
                readRange(r, rows(), c, kLastColumn, false);
            return;
        case 'L':
            // IL reads columns 1 to c - 1, FL reads c to 80, and TL or LL reads the whole row.
            readRange(r, r, whole ? 1 : first == 'I' ? 1 : c, first == 'I' ? c - 1 : kLastColumn,
                      true);
            return;
        case 'C': {
            const Field f = fieldAt(c, r);
            // IC reads from the field's start to the position, including c, FC from the position
            // to the field's end, and TC or LC the whole field.
            readRange(r, r, whole || first == 'I' ? f.first : c, first == 'I' ? c : f.last,
                      true);
            return;
        }
    }
    errorPattern();
}

}  // namespace review::detail
