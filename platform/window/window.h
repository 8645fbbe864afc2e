// Stands in for the Windows user interface and drawing calls (user32, gdi32): window class and
// procedure, messages and pumps, painting, caret, font, key state, beep, clipboard, message box.
// Backed by SDL2, SDL2_ttf and fontconfig. Everything here runs on the program's thread, except
// postMessage, which any thread may call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// ---------------------------------------------------------------------------------------------
// Message numbers, as Windows has them.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t MM_WOM_OPEN = 0x03BB;
constexpr uint32_t MM_WOM_CLOSE = 0x03BC;
constexpr uint32_t MM_WOM_DONE = 0x03BD;
constexpr uint32_t WM_USER = 0x0400;
// Private wake-ups: posted only so that a loop sleeping in waitMessage looks at its state again.
constexpr uint32_t WM_WAKE_SPEECH = 1123;  // 0x0463
constexpr uint32_t WM_WAKE_ENGINE = 2980;  // 0x0BA4

// Virtual key codes, as Windows has them. Letters are 'A'..'Z', digits '0'..'9'.
constexpr int VK_CANCEL = 0x03;  // Ctrl+Break
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;  // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;  // Page Up
constexpr int VK_NEXT = 0x22;   // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;  // F1..F12 are VK_F1 + 0..11
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;

// Key messages: lParam bit 30 is set for an auto-repeat (the key was already down), bit 29 when
// Alt is held. wParam is the virtual key code. Character messages: wParam is the Windows-1252
// byte.
constexpr intptr_t KEY_REPEAT_BIT = 1 << 30;
constexpr intptr_t KEY_ALT_BIT = 1 << 29;

// ---------------------------------------------------------------------------------------------
// Windows.
struct WindowState;
using Window = WindowState*;  // null: no window
using WindowProc = intptr_t (*)(Window window, uint32_t msg, uintptr_t wParam, intptr_t lParam);

struct Point {
    int x = 0, y = 0;
};
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};
struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// WM_GETMINMAXINFO: lParam points to one of these; the procedure fills in what it wants.
struct MinMaxInfo {
    Point maxSize;
    Point maxPosition;
    Point minTrackSize;
    Point maxTrackSize;
};

// WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP: lParam packs the client position like Windows.
inline int mouseX(intptr_t lParam) {
    return static_cast<int16_t>(lParam & 0xFFFF);
}
inline int mouseY(intptr_t lParam) {
    return static_cast<int16_t>((lParam >> 16) & 0xFFFF);
}
inline intptr_t packMouse(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                                 static_cast<uint32_t>(x & 0xFFFF));
}

// Starts SDL video and events once; false when no display can be had. Every other call here
// starts it when needed.
bool initVideo();
// What the window system said about the last failure.
std::string lastError();

// The window class: a name and its procedure. Registering the same name again replaces it.
bool registerClass(std::string_view className, WindowProc proc);

// The default procedure: WM_CLOSE destroys the window, Alt+F4 (system key down) posts WM_CLOSE,
// WM_PAINT validates, everything else gives 0.
intptr_t defaultWindowProc(Window window, uint32_t msg, uintptr_t wParam, intptr_t lParam);

// Creates the window hidden with a client area of width x height pixels (there is no frame:
// SDL sizes the client area). WM_GETMINMAXINFO and then WM_CREATE reach the procedure before
// this returns; the min and max tracking sizes from the first become the window's limits.
// The caption is Windows-1252. Null on failure.
Window createWindow(std::string_view className, std::string_view caption, int width, int height);
// Shows the window (maximized or at its normal size) and paints it at once.
void showWindow(Window window, bool maximized);
// Sends WM_DESTROY to the procedure, then destroys the window.
void destroyWindow(Window window);
// Replaces the window's procedure (defaultWindowProc to detach it).
void setWindowProc(Window window, WindowProc proc);
bool isWindow(Window window);
// The SDL window id (for tests that push SDL events); 0 when no such window.
uint32_t sdlWindowId(Window window);
void setWindowCaption(Window window, std::string_view caption);  // Windows-1252
std::string windowCaption(Window window);                        // Windows-1252

// Sizes and places: client size, window rectangle on the screen, screen size, work area (screen
// minus the task bar), frame metrics (0 here: the system draws the frame outside the client).
Point clientSize(Window window);
Rect windowRect(Window window);
Point screenSize();
Rect workArea();
// Tests: pretend the work area is r (null: ask the system again).
void overrideWorkArea(const Rect* r);
struct FrameMetrics {
    int frameWidth = 0, frameHeight = 0, captionHeight = 0;
};
FrameMetrics frameMetrics();
// True when the window has the keyboard focus as last reported by the pumps.
bool isActiveWindow(Window window);

// ---------------------------------------------------------------------------------------------
// Messages and pumps.
struct Message {
    Window window = nullptr;
    uint32_t msg = WM_NULL;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Takes the next message for `filter` (null: any window of the thread) without waiting; false
// when there is none. Paint messages come when nothing else is waiting, WM_QUIT after that.
// Every call services the due pump sources first and presents what was drawn.
bool peekMessage(Message& out, Window filter = nullptr);
// Adds the character messages a key-down produces (Enter, Backspace, Esc, Tab, Ctrl+letter,
// Ctrl+Break); printable characters arrive from the text input as WM_CHAR on their own.
void translateMessage(const Message& m);
// Hands the message to its window's procedure.
intptr_t dispatchMessage(const Message& m);
// Sleeps until a message may be waiting or a pump source is due (bounded by msUntilNextDue).
// Returns at once when messages are already waiting.
void waitMessage();
// Thread-safe: posts a message to the window (null window: to the thread). The pumps hand it to
// the window's procedure. False when it could not be queued (the window system is not started:
// initVideo, which the console's window creation calls, must have run).
bool postMessage(Window window, uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
// Posts WM_QUIT with the exit code as wParam.
void postQuitMessage(int exitCode);
// Calls the window's procedure at once.
intptr_t sendMessage(Window window, uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);

// Drops every message waiting (tests start from an empty queue).
void discardMessages();

// Key state of VK_SHIFT, VK_CONTROL, VK_MENU (and VK_CAPITAL toggle) as of the last key message
// taken by a pump, like GetKeyState; read from the events themselves.
bool keyHeld(int virtualKey);

// ---------------------------------------------------------------------------------------------
// Fonts and drawing.
struct FontState;
using Font = FontState*;
struct FontMetrics {
    int averageCharWidth = 0;  // the cell width of a monospace font
    int height = 0;            // ascent + descent
    int ascent = 0;
    int externalLeading = 0;
    int overhang = 0;
};
// A font of the face (fontconfig, monospace preferred) at that character height and width in
// pixels (0: the face's own proportion). Null when no face can be opened.
Font createFont(std::string_view face, int height, int width);
void deleteFont(Font font);
// The system's fixed-pitch font (the fallback); never null after initVideo unless no font
// at all exists on the machine.
Font systemFixedFont();
FontMetrics fontMetrics(Font font);
// The file the font was loaded from (for tests and the caption of the bug report).
std::string fontFile(Font font);

// Draws a run of Windows-1252 cells opaque: each byte's glyph on a cell-wide rectangle of
// `background` in `foreground`, from x, y (the cell's top left). The run's width is
// count x cell width.
void drawText(Window window, Font font, int x, int y, const uint8_t* bytes, size_t count,
              Rgb foreground, Rgb background);
void fillRect(Window window, const Rect& r, Rgb colour);
// Copies the pixels of `source` to the rectangle of the same size at `to` (overlap allowed).
void copyPixels(Window window, const Rect& source, Point to);

// Painting: the update region is one rectangle. invalidate(nullptr) means the whole client area;
// erase fills with the window's black background before the next paint.
void invalidate(Window window, const Rect* r, bool erase);
void validate(Window window);
// Sends WM_PAINT at once when the update region is not empty.
void updateWindow(Window window);
// Inside WM_PAINT: the update rectangle; endPaint validates and shows the result.
Rect beginPaint(Window window);
void endPaint(Window window);
// Shows what was drawn so far (the pumps do this too before they sleep).
void present(Window window);

// The caret: one per thread, drawn inverted over the window's pixels, not blinking.
void createCaret(Window window, int width, int height);
void setCaretPos(int x, int y);
void showCaret();
void destroyCaret();
bool caretVisible();
Point caretPos();

// Off-screen pixels (the magnifier's copy, screenshots).
struct Bitmap {
    int width = 0, height = 0;
    std::unique_ptr<uint32_t[]> pixels;  // 0x00RRGGBB, row-major
    Rgb at(int x, int y) const;
};
// Copies width x height pixels of the client area from 0, 0.
std::optional<Bitmap> copyClientArea(Window window, int width, int height);
// Stretches the source rectangle of the bitmap onto the destination rectangle of the window.
void stretchBitmap(Window window, const Bitmap& bitmap, const Rect& source, const Rect& dest);
// What the window shows now (drawn pixels with the caret), for tests and checks.
Bitmap windowImage(Window window);
bool saveBitmap(const Bitmap& bitmap, const std::string& bmpPath);
std::optional<Bitmap> loadBitmap(const std::string& bmpPath);

// ---------------------------------------------------------------------------------------------
// Odds and ends.
// Clipboard as CF_TEXT: Windows-1252 here, UTF-8 on the system clipboard.
bool setClipboardText(std::string_view text);
struct ClipboardText {
    bool opened = false;   // false: the clipboard could not be opened
    bool hasText = false;  // false: there is no text on it
    std::string text;
};
ClipboardText clipboardText();

// The system's default beep (MessageBeep(0)).
void beep();
// The program's file name (full path, Windows-1252).
std::string programFileName();
// A modal message box with an OK button; returns when it is closed (at once when no display).
void messageBox(std::string_view title, std::string_view text);

// A window of the program's own for a media library to draw a video into (X11 only): it never
// takes the keyboard focus, and keys that reach it all the same go to the program's first window.
// Returns its native window id, or 0 when none can be made (the library then opens its own).
uint64_t createVideoWindow(std::string_view caption, int width, int height);
void destroyVideoWindow(uint64_t nativeId);

}  // namespace platform
