// The list window: drawing its rows, scrolling, and the screen area it covers.
#include <algorithm>

#include "console/tlcrt.h"
#include "speech/file_chooser_internal.h"

namespace tlarq::detail {

// Shared with the chooser and its key loop: the geometry, the screen saved under the window, and
// chooseFile's watch.
ChooserState state;

namespace {

bool valid(const FileList& list, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(list.size());
}

void setColours(uint8_t foreground) {
    TlCrt::setTextColor(foreground);
    TlCrt::setBackColor(kBackground);
}

// Names are cut or padded with spaces to the width less the prefix, so a row always covers the
// whole width: width 20 with prefix " " leaves 19 characters of name.
std::string rowText(const TMySearchRec& entry) {
    const ListWindow& w = state.window;
    const size_t room = static_cast<size_t>(std::max<int32_t>(0, w.width - static_cast<int32_t>(w.prefix.size())));
    std::string name = entry.searchRec.findData.fileName.substr(0, room);
    name.resize(room, ' ');
    return w.prefix + name;
}

}  // namespace

// Scrolling starts at the top; lastShown counts rows, not entries, so top 5 and bottom 14 give
// lastShown 9 even for a shorter list, whose missing rows drawRow skips.
void setWindow(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    ListWindow& w = state.window;
    w.left = left;
    w.top = top;
    w.right = right;
    w.bottom = bottom;
    w.firstShown = 0;
    w.lastShown = bottom - top;
    w.width = right - left + 1;
    w.prefix.assign(top == bottom ? 0 : 1, ' ');
}

// Cells are kept row by row in window order, so restoreArea needs the same window that was set
// when saving.
void saveArea() {
    const ListWindow& w = state.window;
    SavedArea& s = state.saved;
    s.chars.clear();
    s.attrs.clear();
    for (int32_t r = w.top; r <= w.bottom; ++r)
        for (int32_t c = w.left; c <= w.right; ++c) {
            s.chars.push_back(TlCrt::screenCharAt(c, r));
            s.attrs.push_back(TlCrt::screenAttrAt(c, r));
        }
    s.textAttr = TlCrt::textAttr;
    s.cursorColumn = TlCrt::whereX();
    s.cursorRow = TlCrt::whereY();
}

// Rows go back in runs of one colour, at most 80 characters each.
void restoreArea() {
    const ListWindow& w = state.window;
    const SavedArea& s = state.saved;
    size_t i = 0;
    for (int32_t r = w.top; r <= w.bottom; ++r) {
        TlCrt::gotoXY(w.left, r);
        // Each row takes exactly width saved cells; a run ends where the colour changes or at 80
        // characters.
        const size_t rowEnd = i + static_cast<size_t>(w.width);
        while (i < rowEnd && i < s.chars.size()) {
            size_t j = i;
            while (j < rowEnd && s.attrs[j] == s.attrs[i] && j - i < 80) ++j;
            TlCrt::textAttr = s.attrs[i];
            TlCrt::writeChars(std::string(s.chars.begin() + static_cast<long>(i),
                                          s.chars.begin() + static_cast<long>(j)));
            i = j;
        }
    }
    TlCrt::textAttr = s.textAttr;
    TlCrt::gotoXY(s.cursorColumn, s.cursorRow);
}

void drawRow(const FileList& list, int32_t index, bool current) {
    const ListWindow& w = state.window;
    if (!valid(list, index) || index < w.firstShown || index > w.lastShown) return;
    const TMySearchRec& entry = *list[static_cast<size_t>(index)];
    uint8_t colour = kFileColour;
    if (entry.searchRec.attr & platform::files::faDirectory) colour = kFolderColour;
    if (entry.marked) colour = kMarkedColour;
    // Current beats marked, and marked beats folder.
    if (current) colour = kCurrentColour;
    TlCrt::gotoXY(w.left, w.top + index - w.firstShown);
    setColours(colour);
    TlCrt::writeChars(rowText(entry));
}

void drawAll(const FileList& list) {
    for (int32_t i = state.window.firstShown; i <= state.window.lastShown; ++i) drawRow(list, i, false);
}

// firstShown moves one row at a time until index is in view, but never above the top nor so far
// that the last entry leaves the bottom row. With ten rows (rows 9), 30 entries and firstShown 0,
// index 15 gives firstShown 6; index 30, one past the end, stops at 20.
void scrollTo(const FileList& list, int32_t index, bool redraw) {
    ListWindow& w = state.window;
    const int32_t count = static_cast<int32_t>(list.size());
    const int32_t rows = w.bottom - w.top;
    bool moved = false;
    while (index < w.firstShown && w.firstShown > 0) {
        --w.firstShown;
        moved = true;
    }
    while (w.firstShown + rows < index && w.firstShown + rows < count - 1) {
        ++w.firstShown;
        moved = true;
    }
    w.lastShown = w.firstShown + rows;
    if (moved || redraw) drawAll(list);
}

}  // namespace tlarq::detail
