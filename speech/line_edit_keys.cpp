// The keys of the input field: ordinary bytes and extended codes.
#include <string>

#include "console/tlcrt.h"
#include "speech/line_edit_internal.h"
#include "speech/tlhora.h"
#include "speech/tlwin.h"

namespace tlwin::lineinput {
namespace {

// Moves back one place and deletes there, which says the delete message and the removed character;
// at the first position it only beeps.
void backspace(Edit& e) {
    if (e.cursor == 1) {
        beepSound();
        return;
    }
    --e.cursor;
    deleteAtCursor(e, true);
}

// Blanks from the cursor to the end in place, and the cursor stays where it is.
void blankFromCursor(Edit& e) {
    for (int32_t p = e.cursor; p <= e.maxLength; ++p) e.text[p - 1] = ' ';
    playMessage("_APFCPO");
}

// Cuts everything before the cursor and pads at the end: with the cursor at 5, four characters go
// and the fifth becomes the first. The min covers a cursor standing past the last position.
void deleteBeforeCursor(Edit& e) {
    const int32_t n = std::min(e.cursor - 1, e.maxLength);
    e.text.erase(0, static_cast<size_t>(n));
    e.text.resize(static_cast<size_t>(e.maxLength), ' ');
    e.cursor = 1;
    playMessage("_APICPO");
}

void blankAll(Edit& e) {
    e.text.assign(static_cast<size_t>(e.maxLength), ' ');
    playMessage("_CPOAPA");
    e.cursor = 1;
}

// Restores the padded text the call started with and returns the cursor to the start.
void undo(Edit& e) {
    e.text = e.entry;
    e.cursor = 1;
    for (int i = 0; i < 3; ++i) beepSound();
}

void readAllWhenQuiet(const Edit& e) {
    while (speechBusy()) TlCrt::waitMessage();
    speakText(e.text);
}

// Typing over a prefilled field replaces it, with two clicks as warning.
void firstKeyRule(Edit& e, uint8_t key) {
    // Applies only on the first key of the call, and only when text lies at or after the cursor,
    // so with the cursor at the end typing appends. Control keys click but keep the text.
    if (!e.firstKey || e.textEnd() <= e.cursor) return;
    clickSound();
    clickSound();
    if (key >= 32) e.text.assign(static_cast<size_t>(e.maxLength), ' ');
}

void insert(Edit& e, uint8_t c) {
    if (e.cursor > e.maxLength) {
        beepSound();
        return;
    }
    // Inserting and then dropping the last character keeps text exactly maxLength long; a
    // character in the last position is lost.
    e.text.insert(static_cast<size_t>(e.cursor - 1), 1, static_cast<char>(c));
    e.text.pop_back();
    TlCrt::writeChars(std::string(1, static_cast<char>(c)));
    tellChange(e);
    if (typingEcho) speakChar(c);
    ++e.cursor;
}

void left(Edit& e) {
    if (e.cursor == 1) {
        beepSound();
        return;
    }
    --e.cursor;
    speakChar(e.at(e.cursor));
}

void right(Edit& e) {
    if (e.cursor > e.maxLength) {
        beepSound();
        return;
    }
    const uint8_t c = e.at(e.cursor);
    // With Alt on an ASCII letter, the message named _FON plus the byte's decimal value is played,
    // so 'A' gives _FON65.
    if (TlCrt::altHeld() && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
        playMessage("_FON" + std::to_string(c));
    else
        speakChar(c);
    ++e.cursor;
}

void deleteKey(Edit& e) {
    // A selection already deleted is empty: Delete then deletes at the cursor again.
    if (!e.selected() || e.selectionStart == e.selectionEnd) {
        if (e.cursor > e.maxLength)
            beepSound();  // nothing there to delete
        else
            deleteAtCursor(e, true);
        return;
    }
    const int32_t low = std::min(e.selectionStart, e.selectionEnd);
    const int32_t high = std::max(e.selectionStart, e.selectionEnd);
    // Each deletion at the low end pulls the next selected character into place, so high minus low
    // deletions remove the range. The delete message is said once, and each removed character is
    // said after it.
    e.cursor = low;
    playMessage("_DEL");
    for (int32_t i = low; i < high; ++i) deleteAtCursor(e, false);
    e.selectionStart = e.selectionEnd = low;
}

void toggleEcho() {
    // Insert reads this flag to decide whether typed characters are spoken.
    typingEcho = !typingEcho;
    playMessage(typingEcho ? "_FALACI" : "_FALDLG");
}

// The keys typed after Ctrl+F4 are each spoken; the last one chooses the level.
void changeSpeed() {
    playMessage("_VELOC");
    uint8_t key;
    bool extended = false;
    do {
        key = readKeyEcho();
        // An extended key's code byte is no level: like Esc, it changes nothing.
        extended = key == 0;
        if (extended) TlCrt::readKey();
    } while (TlCrt::keyPressed());
    if (extended || key == 27 || key == 13) return;
    const std::string folder = messageFolder;
    endSpeech();
    // A digit key gives its level by subtracting '0', so '3' gives 3. The folder was copied before
    // speech ended and is passed to the restart.
    startSpeech(key - 48, folder);
}

}  // namespace

void ordinaryKey(Edit& e, uint8_t key) {
    // Copy, paste and the keys 222 and 223 keep the selection; every other byte clears it first.
    if (key != 3 && key != 22 && key != 222 && key != 223) e.clearSelection();
    switch (key) {
        case 13:
        case 10:
        case 9:
        case 27:
            // These four keys end the edit, and the key becomes the code lineEdit returns.
            e.end(key);
            return;
        case 8:
            backspace(e);
            return;
        case 127:
            deleteWord(e);
            return;
        case 3:
            copy(e);
            return;
        case 22:
            paste(e);
            return;
        case 4:
            blankFromCursor(e);
            return;
        case 19:
            deleteBeforeCursor(e);
            return;
        case 25:
            blankAll(e);
            return;
        case 21:
            undo(e);
            return;
        case 11:
            sayPosition(e);
            return;
        case 28:
            playDialTones(e.text);
            return;
        case 222:
            readAllWhenQuiet(e);
            return;
        case 223:
            return;
    }
    // Bytes not handled above reach the first-key rule, and those from 32 up are inserted.
    firstKeyRule(e, key);
    if (key >= 32) insert(e, key);
}

void extendedKey(Edit& e, uint8_t code, bool shift) {
    // Review keys go to the screen review before anything touches the selection.
    if (reviewKey(code)) {
        reviewScreen();
        return;
    }
    // Shift starts a selection at the cursor only when none is open, so several moves with Shift
    // extend one selection.
    if (shift && e.selectionStart == 0) e.selectionStart = e.cursor;
    // Delete keeps the selection too: it removes what Shift and the arrows selected.
    if (!shift && code != 254 && code != 255 && code != 83) e.clearSelection();
    switch (code) {
        case 59:
            // Alt with this key ends the edit with code 104 instead of reading the word.
            if (TlCrt::altHeld())
                e.end(104);
            else
                readWordAtCursor(e);
            break;
        case 62:
            toggleEcho();
            break;
        case 66:
            tlHora::speakNow();
            break;
        case 101:
            tlHora::speakToday();
            break;
        case 70:
            openWordAsLink(e);
            break;
        case 71:
            e.cursor = 1;
            if (!shift) sayCharAt(e, 1);
            break;
        case 79:
            e.cursor = e.textEnd();
            if (!shift) sayCharAt(e, e.cursor - 1);
            break;
        case 75:
            left(e);
            break;
        case 77:
            right(e);
            break;
        case 115:
            if (wordLeft(e) && !shift) sayWordReached(e);
            break;
        case 116:
            if (wordRight(e) && !shift) sayWordReached(e);
            break;
        case 83:
            deleteKey(e);
            break;
        case 94:
            speakText(e.text);
            break;
        case 97:
            changeSpeed();
            break;
        case 102:
            e.end(102);
            break;
        case 255:
            copy(e);
            break;
        case 254:
            paste(e);
            break;
        default:
            // Codes 120 to 129 are ignored; any other unhandled code ends the edit and is returned
            // as lastCode.
            if (code < 120 || code > 129) e.end(code);
    }
    // Shift with any movement key selects from where the movement began.
    if (shift) e.selectionEnd = e.cursor;
    // Left and Right said the character itself; the longer moves say all that is selected.
    if (shift && (code == 71 || code == 79 || code == 115 || code == 116)) saySelection(e);
}

}  // namespace tlwin::lineinput
