// Test support for the console: a fresh state and injected SDL events.
#include "console/testing.h"

#include <algorithm>
#include <cstring>

#include "console/state.h"
#include "platform/waveout/tone.h"
#include "platform/window/codepage.h"

namespace TlCrt::testing {
using detail::state;

// Order matters: the window's procedure is swapped for the default one before destruction, so
// messages sent while the window is torn down never reach the console's procedure. The font is
// deleted only when the console created it; a system fixed font used as fallback has ownFont false
// and is left alone.
void reset() {
    if (platform::caretVisible()) platform::destroyCaret();
    if (consoleWindow && platform::isWindow(consoleWindow)) {
        platform::setWindowProc(consoleWindow, platform::defaultWindowProc);
        platform::destroyWindow(consoleWindow);
    }
    stopTone();
    platform::stopSound();
    if (state.font && state.ownFont) platform::deleteFont(state.font);
    // The installed exit handler is the one thing kept across the reset, so a test's throwing
    // handler stays in force for the next test.
    ExitHandler handler = state.exitHandler;
    state = detail::ConsoleState{};
    state.exitHandler = handler;
    // The caption is at most the first 80 characters of the program's file name.
    state.caption = platform::programFileName().substr(0, 80);
    screenColumns = 80;
    screenRows = 25;
    textWindow = {};
    textAttr = 0x07;
    consoleWindow = nullptr;
    checkBreak = true;
    waveDoneHook = {};
    silenceHook = nullptr;
    // Events still queued, such as injected ones aimed at the window just destroyed, are dropped,
    // so the next pump starts from an empty queue.
    platform::discardMessages();
}

void setExitHandler(ExitHandler handler) {
    state.exitHandler = handler;
}

namespace {
Uint32 windowId() {
    return platform::sdlWindowId(consoleWindow);
}

// The event is addressed to the console window's SDL id, and its pressed or released state follows
// the event type.
void pushKey(Uint32 type, SDL_Scancode sc, uint16_t mod, bool repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = windowId();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    // When the current layout gives the scancode no keycode, one is derived from the scancode
    // itself, so the event still carries a keycode.
    if (e.key.keysym.sym == SDLK_UNKNOWN) e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(sc);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// The key that types the character on a plain keyboard, and whether Shift is needed.
SDL_Scancode keyFor(char c, bool& shift) {
    shift = false;
    if (c >= 'a' && c <= 'z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
    if (c >= 'A' && c <= 'Z') {
        shift = true;
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'A'));
    }
    if (c >= '1' && c <= '9') return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'));
    if (c == '0') return SDL_SCANCODE_0;
    if (c == ' ') return SDL_SCANCODE_SPACE;
    return SDL_SCANCODE_UNKNOWN;
}
}  // namespace

void keyDown(SDL_Scancode scancode, uint16_t mod, bool repeat) {
    pushKey(SDL_KEYDOWN, scancode, mod, repeat);
}

void keyUp(SDL_Scancode scancode, uint16_t mod) {
    pushKey(SDL_KEYUP, scancode, mod, false);
}

void textInput(std::string_view utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId();
    // The event's text field has a fixed size. At most its size minus one byte is copied, and
    // since e is zero-initialised the copy stays terminated. Longer text is cut.
    size_t n = std::min(utf8.size(), sizeof e.text.text - 1);
    std::memcpy(e.text.text, utf8.data(), n);
    SDL_PushEvent(&e);
}

void pressKey(SDL_Scancode scancode, uint16_t mod) {
    keyDown(scancode, mod);
    // Text is sent only for printable ASCII keycodes (32 to 126) with no Ctrl or Alt held. Shift
    // raises letters only: SDL_SCANCODE_A with KMOD_SHIFT types "A", but Shift with 1 still types
    // "1".
    if (!(mod & (KMOD_CTRL | KMOD_ALT))) {
        SDL_Keycode sym = SDL_GetKeyFromScancode(scancode);
        if (sym >= 32 && sym < 127) {
            char c = static_cast<char>(sym);
            if ((mod & KMOD_SHIFT) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            textInput(std::string(1, c));
        }
    }
    keyUp(scancode, mod);
}

void typeText(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // The sequence length comes from the lead byte: below 0x80 is one byte, 110xxxxx is two,
        // 1110xxxx is three, anything else four. Example: "é" starts with 0xC3, so it is two bytes
        // and is sent as text alone.
        size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
        std::string_view ch = utf8.substr(i, len);
        i += len;
        // CR and LF each become a Return press, so "\r\n" types two Returns.
        if (ch == "\r" || ch == "\n") {
            pressKey(SDL_SCANCODE_RETURN);
            continue;
        }
        if (ch == "\b") {
            pressKey(SDL_SCANCODE_BACKSPACE);
            continue;
        }
        bool shift = false;
        SDL_Scancode sc = len == 1 ? keyFor(ch[0], shift) : SDL_SCANCODE_UNKNOWN;
        uint16_t mod = shift ? KMOD_LSHIFT : KMOD_NONE;
        // A key down and key up frame the text only when the character has a key, the same order
        // pressKey uses.
        if (sc != SDL_SCANCODE_UNKNOWN) keyDown(sc, mod);
        textInput(ch);
        if (sc != SDL_SCANCODE_UNKNOWN) keyUp(sc, mod);
    }
}

void focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

void mouseButton(bool down, int x, int y, uint8_t button) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId();
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void mouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId();
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void closeFromFrame() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}

void pump() {
    processMessages();
}

int magnifierFactor() {
    return state.magnifierFactor;
}
bool magnifierOn() {
    return state.magnifierOn;
}
bool waiting() {
    return state.waiting;
}
bool focused() {
    return state.focused;
}
bool lentoScroll() {
    return state.lento;
}
bool coloursAllowed() {
    return state.coloursAllowed;
}
bool openedMaximized() {
    return state.maximize;
}
// Masking with 15 keeps any index within the 16 entries; index 17 reads entry 1.
uint8_t colourMap(int index) {
    return state.colourMap[index & 15];
}
platform::Font consoleFont() {
    return state.font;
}
platform::FontMetrics cellMetrics() {
    platform::FontMetrics m;
    m.averageCharWidth = state.cellWidth;
    m.height = state.lineHeight;
    m.ascent = state.ascent;
    m.overhang = state.overhang;
    return m;
}
int fontHeightSetting() {
    return state.fontHeight;
}
int fontWidthSetting() {
    return state.fontWidth;
}
std::string fontFace() {
    return state.fontFace;
}
const std::vector<int>& tonesPlayed() {
    return state.tonesPlayed;
}
platform::Bitmap screenshot() {
    return platform::windowImage(consoleWindow);
}

}  // namespace TlCrt::testing
