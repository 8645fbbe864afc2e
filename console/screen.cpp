// TlCrt: the console window, its screen buffer, painting, scrolling, caret and magnifier, and the
// small services (cursor, colours, caption, clipboard, date and time).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "console/state.h"

namespace TlCrt {
using detail::state;

namespace {
// The sixteen colours that colour-map entries 0–15 select.
constexpr platform::Rgb consolePalette[16] = {
    {0, 0, 0},       {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
    {255, 0, 0},     {142, 0, 142},   {68, 34, 34},    {192, 192, 192},
    {128, 128, 128}, {128, 128, 255}, {128, 255, 128}, {128, 255, 255},
    {255, 128, 128}, {255, 128, 255}, {255, 255, 0},   {255, 255, 255}};

// The colour index i as painted: through the colour map; a map entry beyond the palette is black.
platform::Rgb paletteColour(int index) {
    // Only the low four bits of the index are used, so callers pass either nibble of an attribute.
    uint8_t entry = state.colourMap[index & 15];
    return entry < 16 ? consolePalette[entry] : platform::Rgb{0, 0, 0};
}

bool hasWindow() {
    // Drawing needs both the buffers and a live window; drawRow returns early otherwise.
    return state.created && platform::isWindow(consoleWindow);
}

// Fills the 0-based columns [from, to) of a row with blanks in the current attribute; from == to
// writes nothing.
void fillCells(int row, int from, int to) {
    size_t at = static_cast<size_t>(row) * screenColumns;
    std::memset(&state.chars[at + from], ' ', static_cast<size_t>(to - from));
    std::memset(&state.attrs[at + from], textAttr, static_cast<size_t>(to - from));
}

void scrollUp() {
    // The cursor moves up with the text, so it stays on the same line of text.
    --state.cursorY;
    size_t row = static_cast<size_t>(screenColumns);
    size_t all = row * screenRows;
    // Both buffers shift up one row, and the freed bottom row is blanked in the current attribute.
    std::memmove(state.chars.data(), state.chars.data() + row, all - row);
    std::memmove(state.attrs.data(), state.attrs.data() + row, all - row);
    fillCells(screenRows - 1, 0, screenColumns);

    platform::Window w = consoleWindow;
    platform::Rect frame = platform::windowRect(w);
    platform::Point screen = platform::screenSize();
    // Under these conditions only, the pixels are moved up one line height and the freed line is
    // filled with the background colour. Otherwise the whole window is invalidated and repainted
    // from the buffers.
    if (state.lento && !state.magnifierOn && platform::isActiveWindow(w) &&
        frame.bottom < screen.y - 32) {
        int lh = state.lineHeight;
        int width = screenColumns * state.cellWidth;
        platform::copyPixels(w, {0, lh, width, screenRows * lh}, {0, 0});
        platform::fillRect(w, {0, (screenRows - 1) * lh, width, screenRows * lh},
                           paletteColour(textAttr >> 4));
    } else {
        platform::invalidate(w, nullptr, false);
    }
    // Paints at once rather than at the next paint message.
    platform::updateWindow(w);
}

// Paints [from, to) of the cursor's row when not empty, then moves to the next row.
void newLine(int& from, int& to) {
    if (to > from) detail::paintStretch(state.cursorY, from, to);
    ++state.cursorY;
    // Scrolling as the cursor reaches screenRows keeps cursorY within 0..screenRows-1.
    if (state.cursorY == screenRows) scrollUp();
    // Empty range; writeChars restarts it at the cursor with the next printable byte.
    from = to = 0;
}
}  // namespace

namespace detail {

void createBuffers() {
    // Both buffers get columns × rows cells, all blanks in the current attribute. The text window
    // is set to the whole screen as 0-based inclusive corners.
    size_t n = static_cast<size_t>(screenColumns) * screenRows;
    state.chars.assign(n, ' ');
    state.attrs.assign(n, textAttr);
    textWindow = {0, 0, screenColumns - 1, screenRows - 1};
    // openConsole treats created still being false after createWindow as a failure.
    state.created = true;
}

void freeBuffers() {
    state.chars.clear();
    state.attrs.clear();
    // The cursor returns to the top left, and every reader of the buffers sees created as false.
    state.cursorX = state.cursorY = 0;
    state.created = false;
}

void paintStretch(int row, int from, int to) {
    // While enlarged, text written now is shown enlarged with the rest, at the next paint.
    if (state.magnifierOn) {
        platform::invalidate(consoleWindow, nullptr, false);
        return;
    }
    // Otherwise only the changed stretch is drawn.
    drawRow(row, from, to);
}

void drawRow(int row, int from, int to) {
    if (!hasWindow() || row < 0 || row >= screenRows) return;
    // The range is clipped to the row's columns; rows off the screen were rejected above.
    from = std::max(from, 0);
    to = std::min(to, static_cast<int>(screenColumns));
    size_t base = static_cast<size_t>(row) * screenColumns;
    int y = row * state.lineHeight;
    // One drawing call per run of equal attribute.
    while (from < to) {
        uint8_t attr = state.attrs[base + from];
        int end = from + 1;
        while (end < to && state.attrs[base + end] == attr) ++end;
        // Low nibble is the foreground and high nibble the background: attribute 0x1F paints map
        // entry 15 on map entry 1. Attributes 07 07 1F over columns 0–2 make two calls, for
        // columns 0–1 and column 2.
        platform::drawText(consoleWindow, state.font, from * state.cellWidth + state.overhang, y,
                           &state.chars[base + from], static_cast<size_t>(end - from),
                           paletteColour(attr & 15), paletteColour(attr >> 4));
        from = end;
    }
}

void paintMessage() {
    // painting stays true only between beginPaint and endPaint.
    state.painting = true;
    platform::Rect r = platform::beginPaint(consoleWindow);
    if (state.created && state.cellWidth > 0 && state.lineHeight > 0 && state.magnifierOn) {
        // Enlarged, the whole screen is redrawn rather than only the damaged part.
        refreshMagnified();
    } else if (state.created && state.cellWidth > 0 && state.lineHeight > 0) {
        int cw = state.cellWidth, lh = state.lineHeight;
        // The damaged rectangle is rounded outward to cells. With cw = 8, left 10 and right 30
        // give columns 1 to 3.
        int firstCol = std::max(0, r.left / cw);
        int endCol = std::min<int>(screenColumns, (r.right + cw - 1) / cw);
        int firstRow = std::max(0, r.top / lh);
        int endRow = std::min<int>(screenRows, (r.bottom + lh - 1) / lh);
        for (int row = firstRow; row < endRow; ++row) paintStretch(row, firstCol, endCol);
    }
    platform::endPaint(consoleWindow);
    state.painting = false;
}

void minMaxQuery(platform::MinMaxInfo* info) {
    platform::FrameMetrics fm = platform::frameMetrics();
    platform::Point screen = platform::screenSize();
    int cw = state.cellWidth, lh = state.lineHeight;
    // The maximum size is the grid in pixels, capped at the screen, plus the frame. With 80
    // columns of 8 pixels, that is 640 wide plus two frame widths.
    int w = std::min(static_cast<int>(screenColumns) * cw, screen.x) + 2 * fm.frameWidth;
    int h = std::min(fm.captionHeight + static_cast<int>(screenRows) * lh, screen.y) +
            2 * fm.frameHeight;
    info->maxSize = {w, h};
    info->maxTrackSize = {w, h};
    // The window cannot shrink below 16 columns by 4 rows.
    info->minTrackSize = {16 * cw + 2 * fm.frameWidth,
                          4 * lh + fm.captionHeight + 2 * fm.frameHeight};
}

void showCaretNow() {
    // A caret one cell wide and two pixels tall, placed at the ascent of the cursor's row.
    platform::createCaret(consoleWindow, state.cellWidth, 2);
    platform::setCaretPos(state.cursorX * state.cellWidth,
                          state.cursorY * state.lineHeight + state.ascent);
    platform::showCaret();
}

void hideCaretNow() {
    platform::destroyCaret();
}

void drawMagnified(int x, int y) {
    // The point is kept even when nothing can be drawn, and refreshMagnified reuses it.
    state.magnifierX = x;
    state.magnifierY = y;
    int f = state.magnifierFactor;
    if (f <= 0 || !state.magnifierBitmap) return;
    int w = state.windowWidth, h = state.windowHeight;
    // The source is 1/f of the window. With f = 2, w = 640 and x = 200, it spans 100 to 420,
    // stretched over the whole width.
    platform::Rect src{std::max(0, x - x / f), std::max(0, y - y / f), 0, 0};
    src.right = src.left + w / f;
    src.bottom = src.top + h / f;
    platform::stretchBitmap(consoleWindow, *state.magnifierBitmap, src, {0, 0, w, h});
    platform::present(consoleWindow);
}

// The screen as it is now, enlarged: drawn at its own size, taken, and drawn enlarged over
// itself before anything is shown.
void refreshMagnified() {
    // drawRow is called directly because paintStretch only invalidates while the magnifier is on.
    for (int row = 0; row < screenRows; ++row) drawRow(row, 0, screenColumns);
    state.magnifierBitmap =
        platform::copyClientArea(consoleWindow, state.windowWidth, state.windowHeight);
    drawMagnified(state.magnifierX, state.magnifierY);
}

// A factor of 0 (AMPLIF "0" or "8") leaves the magnifier off: there is nothing to enlarge by.
void magnifierDown(int x, int y) {
    // A second press while on is ignored, so the bitmap is taken once per press.
    if (state.magnifierOn || state.magnifierFactor <= 0) return;
    state.magnifierOn = true;
    state.magnifierBitmap =
        platform::copyClientArea(consoleWindow, state.windowWidth, state.windowHeight);
    drawMagnified(x, y);
}

void magnifierMove(int x, int y) {
    if (state.magnifierOn) drawMagnified(x, y);
}

void magnifierUp() {
    if (!state.magnifierOn) return;
    state.magnifierOn = false;
    // Drops the enlarged copy; the invalidate erases and repaints the screen at its own size.
    state.magnifierBitmap.reset();
    platform::invalidate(consoleWindow, nullptr, true);
}

}  // namespace detail

// -------------------------------------------------------------------------------------------

void openConsole() {
    // Does nothing once created or once ending, so each writer may call it first.
    if (state.created || state.ending) return;
    detail::ensureClassRegistered();
    if (!platform::initVideo()) {
        // Without a display the program could only wait for keys that never come.
        std::fprintf(stderr, "sonateca: no display for the console window: %s\n",
                     platform::lastError().c_str());
        // With ending set, any later openConsole returns at once.
        state.ending = true;
        detail::endProgram(1);
    }
    detail::readSettings();
    detail::readSecondKeys();
    platform::FontMetrics fm = platform::fontMetrics(state.font);
    // Metrics are kept at least 1 so that cell arithmetic never divides by zero.
    state.cellWidth = std::max(1, fm.averageCharWidth);
    state.lineHeight = std::max(1, fm.height + fm.externalLeading);
    state.ascent = fm.ascent;
    state.overhang = fm.overhang;
    platform::FrameMetrics frame = platform::frameMetrics();
    // Sized for 80 cells across and screenRows lines down, plus the frame and caption.
    state.windowWidth = 2 * frame.frameWidth + 80 * state.cellWidth;
    state.windowHeight =
        2 * frame.frameHeight + screenRows * state.lineHeight + frame.captionHeight;
    platform::Window w =
        platform::createWindow("TlWinCrt", state.caption, state.windowWidth, state.windowHeight);
    if (!w || !state.created) {
        std::fprintf(stderr, "sonateca: the console window could not be created: %s\n",
                     platform::lastError().c_str());
        state.ending = true;
        detail::endProgram(1);
    }
    consoleWindow = w;
    platform::showWindow(w, state.maximize);
    detail::applyBrailleMode(state.brailleMode, 0);
}

bool consoleOpen() {
    return state.created;
}

// 7 beeps, 8 blanks the cell to the left, 10 starts a new row at column 0, and 13 returns to
// column 0. Other bytes below 32 are ignored. The changed stretch is painted on a row change and
// at the end: "ab\r\n" paints columns 0–1 once, at the 10.
void writeChars(const uint8_t* bytes, uint16_t count) {
    openConsole();
    if (!state.created) return;
    int from = state.cursorX, to = state.cursorX;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t b = bytes[i];
        if (b == 7) {
            beep();
        } else if (b == 8) {
            if (state.cursorX > 0) {
                --state.cursorX;
                size_t at = static_cast<size_t>(state.cursorY) * screenColumns + state.cursorX;
                state.chars[at] = ' ';
                state.attrs[at] = textAttr;
                from = std::min(from, state.cursorX);
                to = std::max(to, state.cursorX + 1);
            }
        } else if (b == 10) {
            newLine(from, to);
            state.cursorX = 0;
        } else if (b == 13) {
            state.cursorX = 0;
        } else if (b >= 32) {
            // Wrapping is deferred: a byte in the last column leaves cursorX at screenColumns, and
            // the next printable byte starts a new row.
            if (state.cursorX == screenColumns) {
                state.cursorX = 0;
                newLine(from, to);
            }
            // After newLine the range is empty, so it restarts at the cursor.
            if (to <= from) from = to = state.cursorX;
            size_t at = static_cast<size_t>(state.cursorY) * screenColumns + state.cursorX;
            state.chars[at] = b;
            state.attrs[at] = textAttr;
            from = std::min(from, state.cursorX);
            to = std::max(to, state.cursorX + 1);
            ++state.cursorX;
        }
    }
    if (to > from) detail::paintStretch(state.cursorY, from, to);
}

void writeChars(std::string_view text) {
    while (!text.empty()) {
        // Chunks of at most 65535 bytes, because the byte form takes a 16-bit count.
        size_t n = std::min<size_t>(text.size(), 0xFFFF);
        writeChars(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint16_t>(n));
        text.remove_prefix(n);
    }
}

void gotoXY(int32_t column, int32_t row) {
    // Converts from 1-based and clamps to the text window's width and height. gotoXY(0, 100) on a
    // 25-row window gives cursorX 0 and cursorY 24.
    state.cursorX = std::clamp(column - 1, 0, std::max(0, textWindow.right - textWindow.left));
    state.cursorY = std::clamp(row - 1, 0, std::max(0, textWindow.bottom - textWindow.top));
}

int32_t whereX() {
    // The 1-based column; cursorX gives the 0-based one.
    return state.cursorX + 1;
}
int32_t whereY() {
    return state.cursorY + 1;
}
int32_t cursorX() {
    return state.cursorX;
}
int32_t cursorY() {
    return state.cursorY;
}

uint8_t screenCharAt(int32_t column, int32_t row) {
    // Off the screen, or before the buffers exist, reads as a blank.
    if (!state.created || column < 1 || row < 1 || column > screenColumns || row > screenRows)
        return ' ';
    return state.chars[static_cast<size_t>(row - 1) * screenColumns + (column - 1)];
}

uint8_t screenAttrAt(int32_t column, int32_t row) {
    // Off the screen gives the current text attribute, while review's attrAt returns 0 before
    // asking.
    if (!state.created || column < 1 || row < 1 || column > screenColumns || row > screenRows)
        return textAttr;
    return state.attrs[static_cast<size_t>(row - 1) * screenColumns + (column - 1)];
}

const uint8_t* screenChars() {
    // Null until the buffers exist.
    return state.created ? state.chars.data() : nullptr;
}
const uint8_t* screenAttrs() {
    return state.created ? state.attrs.data() : nullptr;
}

void clearScreen() {
    openConsole();
    if (!state.created) return;
    // Every cell takes the current attribute, so a background colour set before this fills the
    // whole screen.
    for (int r = 0; r < screenRows; ++r) fillCells(r, 0, screenColumns);
    state.cursorX = state.cursorY = 0;
    platform::invalidate(consoleWindow, nullptr, false);
    platform::updateWindow(consoleWindow);
}

void clearToLineEnd() {
    openConsole();
    // A cursor held at screenColumns by a deferred wrap has nothing to clear.
    if (!state.created || state.cursorX >= screenColumns) return;
    fillCells(state.cursorY, state.cursorX, screenColumns);
    detail::paintStretch(state.cursorY, state.cursorX, screenColumns);
}

void setTextColor(uint8_t colour) {
    openConsole();
    // Only the low nibble changes: attribute 0x17 with colour 14 becomes 0x1E. Nothing changes
    // unless coloursAllowed.
    if (state.coloursAllowed) textAttr = static_cast<uint8_t>((textAttr & 0xF0) | (colour & 0x0F));
}

void setBackColor(uint8_t colour) {
    openConsole();
    if (state.coloursAllowed)
        textAttr = static_cast<uint8_t>((textAttr & 0x0F) | static_cast<uint8_t>(colour << 4));
}

void setWindowTitle(std::string_view title) {
    while (!title.empty() && static_cast<uint8_t>(title.front()) <= ' ') title.remove_prefix(1);
    while (!title.empty() && static_cast<uint8_t>(title.back()) <= ' ') title.remove_suffix(1);
    std::string t(title);
    // After trimming bytes up to space at both ends, a longer title is cut to 140 characters plus
    // "...".
    if (t.size() > 140) t = t.substr(0, 140) + "...";
    if (hasWindow()) platform::setWindowCaption(consoleWindow, t);
}

void copyToClipboard(const char* text) {
    if (!text) return;
    platform::setClipboardText(text);
}

void pasteFromClipboard(char* buffer, uint32_t capacity) {
    if (capacity == 0 || !buffer) return;
    platform::ClipboardText c = platform::clipboardText();
    // If the clipboard cannot be opened, the buffer is left untouched; with no text it becomes
    // empty.
    if (!c.opened) return;
    if (!c.hasText) {
        buffer[0] = 0;
        return;
    }
    // At most capacity - 1 bytes, then a 0: capacity 4 with "hello" gives "hel".
    size_t n = std::min<size_t>(capacity, c.text.size() + 1);
    std::memcpy(buffer, c.text.data(), n - 1);
    buffer[n - 1] = 0;
}

Date getDate() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year counts from 1900 and tm_mon from 0; dayOfWeek 0 is Sunday.
    return {static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint16_t>(tm.tm_mon + 1),
            static_cast<uint16_t>(tm.tm_mday), static_cast<uint16_t>(tm.tm_wday)};
}

Time getTime() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The milliseconds within the current second become hundredths: 987 ms gives 98.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    return {static_cast<uint16_t>(tm.tm_hour), static_cast<uint16_t>(tm.tm_min),
            static_cast<uint16_t>(tm.tm_sec), static_cast<uint16_t>(ms.count() / 10)};
}

void getDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek) {
    // The reference-parameter form copies out the fields of the struct form.
    Date d = getDate();
    year = d.year;
    month = d.month;
    day = d.day;
    dayOfWeek = d.dayOfWeek;
}

void getTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
    Time t = getTime();
    hour = t.hour;
    minute = t.minute;
    second = t.second;
    hundredths = t.hundredths;
}

void beep() {
    platform::beep();
}

}  // namespace TlCrt
