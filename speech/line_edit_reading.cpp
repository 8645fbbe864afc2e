// What the cursor reached, said after a movement: the character after Home and End, the word
// after a word movement, the selected text after a movement with Shift; and where the cursor is.
#include <algorithm>
#include <string>

#include "speech/line_edit_internal.h"
#include "speech/tlwin.h"

namespace tlwin::lineinput {

void sayCharAt(const Edit& e, int32_t position) {
    // A blank field has nothing to say there.
    if (e.textEnd() == 1)
        beepSound();
    else
        speakChar(e.at(position));
}

void sayPosition(const Edit& e) {
    // "posição 3 de 10": the cursor among the characters typed; after the last one,
    // "posição 11, fim do texto". Said again whole on the repeat key.
    auto say = [cursor = e.cursor, length = e.textEnd() - 1] {
        playMessage("_POSICA");
        speakText(std::to_string(cursor));
        if (cursor <= length) {
            playMessage("_de");
            speakText(std::to_string(length));
        } else {
            playMessage("_FIMTXT");
        }
    };
    say();
    rememberSaying(say);
}

void sayWordReached(Edit& e) {
    // Read as F1 reads it, with the cursor staying at the word's start.
    const int32_t at = e.cursor;
    readWordAtCursor(e);
    e.cursor = at;
}

void saySelection(const Edit& e) {
    const int32_t low = std::min(e.selectionStart, e.selectionEnd);
    const int32_t high = std::max(e.selectionStart, e.selectionEnd);
    if (high <= low) {
        beepSound();
        return;
    }
    const std::string selected =
        e.text.substr(static_cast<size_t>(low - 1), static_cast<size_t>(high - low));
    if (selected.find_first_not_of(' ') == std::string::npos)
        spellText(selected.substr(0, 1));  // a blank
    else
        speakText(selected);
}

}  // namespace tlwin::lineinput
