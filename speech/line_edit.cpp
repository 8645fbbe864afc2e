// The one-line input field: its loop, drawing and the entries that callers use.
#include <algorithm>
#include <string>

#include "console/tlcrt.h"
#include "speech/line_edit_internal.h"
#include "speech/tlwin.h"

namespace tlwin {

bool typingEcho = true;

namespace lineinput {
namespace {

constexpr int32_t kMaxLength = 2048;
constexpr uint8_t kSelectedBackground = 8;

void scrollToCursor(Edit& e) {
    if (e.cursor < e.scroll) e.scroll = e.cursor;
    // The cursor may stand one place after the last character shown.
    if (e.scroll + e.width < e.cursor) e.scroll = e.cursor - e.width;
}

std::string shown(const Edit& e, int32_t from) {
    if (from > e.maxLength || e.width <= 0) return {};
    return e.text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(e.width));
}

void drawSelection(const Edit& e) {
    if (!e.selected()) return;
    const int32_t first = std::max(std::min(e.selectionStart, e.selectionEnd), e.scroll);
    const int32_t last = std::min({std::max(e.selectionStart, e.selectionEnd) - 1,
                                   e.scroll + e.width - 1, e.maxLength});
    if (first > last) return;
    const uint8_t saved = TlCrt::textAttr;
    TlCrt::textAttr = static_cast<uint8_t>((saved & 0x0F) | (kSelectedBackground << 4));
    TlCrt::gotoXY(e.column + first - e.scroll, e.row);
    TlCrt::writeChars(e.text.substr(static_cast<size_t>(first - 1),
                                    static_cast<size_t>(last - first + 1)));
    TlCrt::textAttr = saved;
}

// Reads the key of one pass; Alt+Q, Alt+W and Alt+E hand over to the key after them.
void handleKey(Edit& e) {
    uint8_t key = TlCrt::readKey();
    // Shift as it was with the key, before stopping speech pumps later key messages.
    const bool shift = TlCrt::shiftWithKey();
    stopSpeech();
    if (key != 0) {
        ordinaryKey(e, key);
        return;
    }
    uint8_t code = TlCrt::readKey();
    if (code == 16 || code == 17 || code == 18) {
        key = TlCrt::readKey();
        if (key != 0) {
            ordinaryKey(e, key);
            return;
        }
        TlCrt::readKey();  // the pair after it is taken as the Alt key itself, which ends the edit
    }
    extendedKey(e, code, shift);
}

}  // namespace

int32_t Edit::textEnd() const {
    int32_t last = maxLength;
    while (last >= 1 && blankAt(last)) --last;
    return last + 1;
}

void draw(Edit& e) {
    scrollToCursor(e);
    TlCrt::gotoXY(e.column, e.row);
    const std::string view = shown(e, e.scroll);
    TlCrt::writeChars(view);
    drawSelection(e);
    TlCrt::gotoXY(e.column + static_cast<int32_t>(view.size()), e.row);
    if (view.size() < 80) TlCrt::clearToLineEnd();
    TlCrt::gotoXY(e.column + e.cursor - e.scroll, e.row);
}

void tellChange(Edit& e) {
    if (e.watch == nullptr || !*e.watch || e.text == e.told) return;
    e.told = e.text;
    (*e.watch)(e.text.substr(0, static_cast<size_t>(e.textEnd() - 1)));
}

void deleteAtCursor(Edit& e, bool sayDel) {
    if (e.cursor > e.maxLength) return;
    const uint8_t removed = e.at(e.cursor);
    e.text.erase(static_cast<size_t>(e.cursor - 1), 1);
    e.text.push_back(' ');
    draw(e);
    if (sayDel) playMessage("_DEL");
    speakChar(removed);
}

}  // namespace lineinput

uint8_t lineEdit(std::string& text, int32_t column, int32_t row, int32_t maxLength, int32_t width,
                 const TextWatch& watch) {
    using namespace lineinput;
    Edit e;
    e.maxLength = std::clamp(maxLength, 0, kMaxLength);
    e.width = std::clamp(width, 0, e.maxLength);
    e.column = column;
    e.row = row;
    e.text = text.substr(0, static_cast<size_t>(e.maxLength));
    e.text.resize(static_cast<size_t>(e.maxLength), ' ');
    e.entry = e.text;
    e.watch = &watch;
    e.told = e.text;
    while (!e.ended) {
        draw(e);
        handleKey(e);
        tellChange(e);
        e.firstKey = false;
    }
    // The field is left shown from its start.
    TlCrt::gotoXY(column, row);
    TlCrt::writeChars(e.text.substr(0, static_cast<size_t>(e.width)));
    TlCrt::gotoXY(column, row);
    text = e.text.substr(0, static_cast<size_t>(e.textEnd() - 1));
    return e.lastCode;
}

uint8_t lineEditAt(std::string& text, int32_t column, int32_t row, int32_t maxLength,
                   const TextWatch& watch) {
    TlCrt::openConsole();  // the text window is known once the window exists
    const int32_t width = TlCrt::textWindow.right - TlCrt::textWindow.left - column;
    return lineEdit(text, column, row, maxLength, width, watch);
}

void readLineSpoken(std::string& text) {
    TlCrt::flush();  // so that the field starts after what was written
    text.clear();
    const int32_t column = TlCrt::whereX(), row = TlCrt::whereY();
    if (lineEditAt(text, column, row, 255) == 27) {
        const int32_t shownWidth = TlCrt::textWindow.right - TlCrt::textWindow.left - column;
        TlCrt::gotoXY(column, row);
        TlCrt::writeChars(std::string(std::clamp<size_t>(text.size(), 0, std::max(0, shownWidth)), ' '));
        TlCrt::gotoXY(column, row);
        text.clear();
    }
    TlCrt::writeLn();
}

}  // namespace tlwin
