// Words in the input field: moving by word, deleting a word, and reading the word at the cursor.
#include <string>

#include "speech/line_edit_internal.h"
#include "speech/tlwin.h"

namespace tlwin::lineinput {
namespace {

// Only ASCII letters are upper-cased first, so bytes from 0x80 up never count as consonants.
bool isConsonant(uint8_t c) {
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
    static const std::string consonants = "BCDFGHJKLMNPQRSTVXZ";
    return consonants.find(static_cast<char>(c)) != std::string::npos;
}

std::string run(const Edit& e, int32_t& p, bool (*belongs)(uint8_t)) {
    std::string taken;
    while (p <= e.maxLength && belongs(e.at(p))) taken += static_cast<char>(e.at(p++));
    return taken;
}

}  // namespace

// Every byte from 0x80 up counts as a letter, so accented letters of an 8-bit code page stay
// inside words.
bool isWordLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

bool wordRight(Edit& e) {
    int32_t p = e.cursor;
    // A digit run is skipped as one word. Any other non-blank is passed along with the letters
    // after it, so a lone punctuation mark is a word by itself. In "ab 12x" from position 1 the
    // cursor lands on the 1 at 4.
    if (!e.blankAt(p)) {
        if (isDigit(e.at(p))) {
            while (p <= e.maxLength && isDigit(e.at(p))) ++p;
        } else {
            ++p;
            while (p <= e.maxLength && isWordLetter(e.at(p))) ++p;
        }
    }
    while (p <= e.maxLength && e.blankAt(p)) ++p;
    if (p > e.maxLength) {
        e.cursor = e.textEnd();
        beepSound();
        return false;
    }
    e.cursor = p;
    clickSound();
    return true;
}

bool wordLeft(Edit& e) {
    int32_t p = e.cursor - 1;
    while (p >= 1 && e.blankAt(p)) --p;
    if (p < 1) {
        e.cursor = 1;
        beepSound();
        return false;
    }
    if (isDigit(e.at(p))) {
        while (p >= 1 && isDigit(e.at(p))) --p;
    } else {
        --p;
        while (p >= 1 && isWordLetter(e.at(p))) --p;
    }
    e.cursor = p + 1;
    clickSound();
    return true;
}

void deleteWord(Edit& e) {
    // Inside a word the cursor first goes to its start. Then the word and the blanks after it, up
    // to the next word, are deleted, with the delete message only before the first: "ab cd" with
    // the cursor at 2 leaves "cd".
    if (e.cursor > 1 && !e.blankAt(e.cursor - 1)) wordLeft(e);
    const int32_t a = e.cursor;
    wordRight(e);
    const int32_t b = e.cursor;
    wordLeft(e);
    e.cursor = a;
    for (int32_t i = 0; i < b - a; ++i) deleteAtCursor(e, i == 0);
}

void readWordAtCursor(Edit& e) {
    // One blank past the end, so that a full field still ends its last word.
    int32_t p = e.cursor;
    while (p <= e.maxLength && e.blankAt(p)) ++p;
    if (p > e.maxLength) {
        beepSound();
        return;
    }
    const uint8_t c = e.at(p);
    // A minus or digit starts a number that is read whole. Letters that are all consonants are
    // spelled and other words spoken, and any other character is spelled alone. The cursor ends
    // after what was read, so reading again goes on to the next word.
    if (isDigit(c) || c == '-') {
        ++p;
        speakText(std::string(1, static_cast<char>(c)) + run(e, p, isDigit));
    } else if (isWordLetter(c)) {
        const std::string letters = run(e, p, isWordLetter);
        bool consonants = true;
        for (char l : letters) consonants = consonants && isConsonant(static_cast<uint8_t>(l));
        if (consonants)
            spellText(letters);
        else
            speakText(letters);
    } else {
        spellText(std::string(1, static_cast<char>(c)));
        ++p;
    }
    e.cursor = p;
}

}  // namespace tlwin::lineinput
