// TlCrt: the window procedure, the key queue in the PC console encoding, the braille keyboard,
// the message pumps and the end of the program through the console.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "console/state.h"
#include "platform/pump/pump_sources.h"
#include "platform/waveout/tone.h"

namespace TlCrt {
using detail::state;
using namespace platform;

namespace {
// Key, plain code, Ctrl code.
struct ExtendedKey {
    int vk;
    uint8_t plain, ctrl;
};
// Each entry queues a 0 byte, then its Ctrl code or its plain code; Shift+Insert is handled apart
// and gives 254.
constexpr ExtendedKey extendedKeys[] = {
    {VK_F1, 59, 94},      {VK_F1 + 1, 60, 95}, {VK_F1 + 2, 61, 96},  {VK_F1 + 3, 62, 97},
    {VK_F1 + 4, 63, 98},  {VK_F1 + 5, 64, 99}, {VK_F1 + 6, 65, 100}, {VK_F1 + 7, 66, 101},
    {VK_F1 + 8, 67, 102}, {VK_F10, 68, 103},   {VK_F11, 69, 104},    {VK_F12, 70, 105},
    {VK_INSERT, 82, 255}, {VK_DELETE, 83, 83}, {VK_HOME, 71, 119},   {VK_END, 79, 117},
    {VK_PRIOR, 73, 132},  {VK_NEXT, 81, 118},  {VK_UP, 72, 113},     {VK_DOWN, 80, 114},
    {VK_LEFT, 75, 115},   {VK_RIGHT, 77, 116},
};

// PC keyboard scan codes of the letters A..Z.
constexpr uint8_t letterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The braille cell of each chord of six dots (dot 1 = 1 ... dot 6 = 32), Windows-1252.
constexpr uint8_t brailleCells[64] = {
    ' ',  'a',  ',',  'b',  '\'', 'k', ';',  'l',   // none
    '^',  'c',  'i',  'f',  0xED, 'm', 's',  'p',   // 4
    '~',  'e',  ':',  'h',  '*',  'o', '!',  'r',   // 5
    0xAC, 'd',  'j',  'g',  0xE3, 'n', 't',  'q',   // 4,5
    0xFD, 0xE2, '?',  0xEA, '-',  'u', '"',  'v',   // 6
    '{',  0xEE, 0xF5, 0xE0, 0xF3, 'x', 0xE8, 0xE7,  // 4,6
    '$',  0xFB, 0xFF, 0xFC, '}',  'z', '=',  0xE1,  // 5,6
    '_',  0xF4, 'w',  0xEF, '#',  'y', 0xFA, 0xE9,  // 4,5,6
};

// F, D and S are dots 1 to 3 and J, K and L are dots 4 to 6, one bit each. Space adds bit 64 to
// the chord. Any other key gives 0 and is no braille key.
uint8_t dotOf(int vk) {
    switch (vk) {
        case 'F':
            return 1;
        case 'D':
            return 2;
        case 'S':
            return 4;
        case 'J':
            return 8;
        case 'K':
            return 16;
        case 'L':
            return 32;
        case VK_SPACE:
            return 64;
        default:
            return 0;
    }
}

bool ctrl() {
    return keyHeld(VK_CONTROL);
}
bool alt() {
    return keyHeld(VK_MENU);
}

// Queues a byte together with the Shift state at that moment, which shiftWithKey reports later.
// Any queued key ends the Ctrl silence. Callers check for room first.
void append(uint8_t b) {
    state.keyShift[state.keyCount] = keyHeld(VK_SHIFT);
    state.keyQueue[state.keyCount++] = b;
    state.silenced = false;
}

// Removes the caret and ends with code 255; reached on WM_QUIT and, when checkBreak is on, on the
// cancel key.
[[noreturn]] void breakOut() {
    if (caretVisible()) destroyCaret();
    detail::endProgram(255);
}

// The desktop-safe second keys of the screen review and the braille keyboard.
bool secondKeyDown(int k) {
    const detail::SecondKeys& keys = state.secondKeys;
    // Ctrl with a letter also makes a control character: it belongs to the second key.
    state.swallowChar = ctrl() && k >= 'A' && k <= 'Z';
    // The review key queues two bytes, 0 and then reviewKeyCode, and only when both fit: at most
    // 62 queued, against the 64 at which character() stops.
    if (detail::isSecondKey(keys.review, k)) {
        if (state.keyCount <= 62) {
            append(0);
            append(reviewKeyCode);
        }
        return true;
    }
    if (detail::isSecondKey(keys.brailleNext, k)) {
        setBrailleMode(state.brailleMode + 1);
        return true;
    }
    if (detail::isSecondKey(keys.brailleOff, k)) {
        setBrailleMode(0);
        return true;
    }
    // No second key matched, so the character that follows is let through.
    state.swallowChar = false;
    return false;
}

// The order of the cases matters: break key, Ctrl silence, second keys, Alt chords, braille dots,
// then extended keys. Each case returns before the later ones can see the key.
void keyDown(int k) {
    if (checkBreak && k == VK_CANCEL) breakOut();
    if (k == VK_CONTROL) {
        // Ctrl alone queues nothing. It marks speech as silenced and calls silenceHook when one is
        // set.
        state.silenced = true;
        if (silenceHook) silenceHook();
        return;
    }
    if (secondKeyDown(k)) return;
    if (alt()) {
        if (ctrl() && k == VK_F12) {
            setBrailleMode(0);
            return;
        }
        if (ctrl() && k == VK_F11) {
            setBrailleMode(state.brailleMode + 1);
            return;
        }
        bool digit = k >= '0' && k <= '9', letter = k >= 'A' && k <= 'Z';
        if (digit || letter) {
            if (state.keyCount <= 62) {
                append(0);
                // Alt with a letter queues 0 and that letter's scan code. Alt+1..9 queue 0 and
                // 120..128, and Alt+0 queues 0 and 129; for example, Alt+3 queues 0, 122.
                append(letter ? letterScanCodes[k - 'A'] : k == '0' ? 129 : 120 + (k - '1'));
            }
            return;
        }
    }
    // In braille mode a dot key only adds to the chord and to the set of keys held down; the chord
    // is composed on key-up.
    if (!ctrl() && state.brailleMode != 0 && dotOf(k)) {
        state.brailleChord |= dotOf(k);
        state.keysDown |= dotOf(k);
        return;
    }
    // An extended key needs two free slots.
    if (state.keyCount > 62) return;
    for (const ExtendedKey& e : extendedKeys) {
        if (e.vk != k) continue;
        append(0);
        if (ctrl())
            append(e.ctrl);
        else if (k == VK_INSERT && keyHeld(VK_SHIFT))
            append(254);
        else
            append(e.plain);
        return;
    }
}

void character(uint8_t c) {
    // The character made by a second key's Ctrl+letter is dropped, once.
    if (state.swallowChar) {
        state.swallowChar = false;
        return;
    }
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // In braille mode typed letters and spaces are dropped, since those keys make chords.
    if (state.brailleMode != 0 && (c == ' ' || letter)) return;
    if (state.keyCount >= 64) return;
    // With Ctrl held, Backspace becomes 127 and Enter becomes 10.
    if (c == 8)
        append(ctrl() ? 127 : 8);
    else if (c == 13)
        append(ctrl() ? 10 : 13);
    else
        append(c);
}

// Clears number mode, capital-next and caps lock together.
void signsOff() {
    state.numberMode = state.capitalNext = state.capsLock = false;
}

// Returns false when the key-up is not the braille keyboard's.
bool brailleKeyUp(int k) {
    bool letter = k >= 'A' && k <= 'Z';
    // Ctrl, or a key that is neither a letter nor space, ends the braille signs and sends the
    // key-up to the default procedure.
    if (ctrl() || !(k == VK_SPACE || letter)) {
        signsOff();
        return false;
    }
    state.keysDown &= static_cast<uint8_t>(~dotOf(k));
    // The chord is composed only when the last of its keys is released, so the order of pressing
    // does not matter.
    if (state.keysDown != 0) return true;
    int ch = -1;
    uint8_t chord = state.brailleChord;
    if (chord & 64) {
        signsOff();
        // Space with dots gives the control character of that cell: space with dot 1 gives 'a' &
        // 31 = 1. Space alone gives a space.
        ch = chord == 64 ? ' ' : (brailleCells[chord & 63] & 31);
    } else {
        ch = brailleCells[chord & 63];
        // Mode 2 adds signs. '#' starts number mode, in which a..i become 1..9, j becomes 0 and
        // the apostrophe becomes '.', and '~' leaves it. '{' capitalises the next letter, and two
        // in a row set caps lock, which lasts until signsOff.
        if (state.brailleMode == 2) {
            if (state.numberMode) {
                if (ch == '\'')
                    ch = '.';
                else if (ch >= 'a' && ch <= 'i')
                    ch = '1' + (ch - 'a');
                else if (ch == 'j')
                    ch = '0';
                else if (ch == '~')
                    state.numberMode = false;
            }
            if ((state.capitalNext || state.capsLock) && ch >= 'a' && ch <= 'z') ch -= 32;
            if (ch == '#') {
                state.numberMode = true;
                ch = -1;
            } else if (ch == '{') {
                if (state.capitalNext) state.capsLock = true;
                state.capitalNext = true;
                ch = -1;
            } else {
                state.capitalNext = false;
            }
        }
    }
    // A cell is queued only when there is room; the chord is cleared either way.
    if (ch >= 0 && state.keyCount <= 63) append(static_cast<uint8_t>(ch));
    state.brailleChord = 0;
    return true;
}

// Pumps every pending message for the filter. WM_QUIT ends the program before it is dispatched.
// Returns whether any message came.
bool dispatchAll(Window filter) {
    Message m;
    bool any = false;
    while (peekMessage(m, filter)) {
        any = true;
        if (m.msg == WM_QUIT) breakOut();
        translateMessage(m);
        dispatchMessage(m);
    }
    return any;
}

// The square wave of the braille tones, as a WAVE image of 8-bit 11,025 Hz samples.
constexpr int toneRate = 11025;
}  // namespace

namespace detail {

// Builds a 44-byte WAVE header followed by whole periods of a square wave at frequency f, ready
// for looping playback.
std::vector<uint8_t> toneImage(int f) {
    std::vector<uint8_t> image(11071, 0);
    // An f of 0 or less becomes 1, whose period of 11025 samples fails the loop test, so the image
    // is a header with no data. An f above 11025 gives p = 0 and the same result.
    if (f <= 0) f = 1;
    int p = toneRate / f;
    // Period starts come from k*11025/f in 64 bits, truncated, so rounding does not build up: at
    // 800 Hz the starts fall at 0, 13, 27 and 41, giving periods of 13 and 14 samples.
    auto start = [f](int k) { return static_cast<int>(static_cast<int64_t>(k) * toneRate / f); };
    int k = 0;
    while (p > 0 && 44 + start(k) <= toneRate - p) {
        // The period runs to where the next one starts: first half low, the rest high.
        int s = start(k), e = std::min(start(k + 1), 11071 - 44);
        for (int i = s; i < e; ++i) image[44 + i] = (i - s) < p / 2 ? 96 : 160;
        ++k;
    }
    // The data ends where the first unwritten period would start, so it holds whole periods only.
    // Its last sample is set to 128, the midpoint of unsigned 8-bit samples.
    int size = start(k);
    if (size > 0) image[44 + size - 1] = 128;
    image.resize(44 + static_cast<size_t>(size));
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](int at, uint16_t v) {
        image[at] = static_cast<uint8_t>(v);
        image[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    // The header holds a 16-byte fmt chunk: PCM format 1, one channel, 11025 samples and 11025
    // bytes per second, block align 1 and 8 bits per sample.
    std::memcpy(&image[0], "RIFF", 4);
    put32(4, static_cast<uint32_t>(size + 36));
    std::memcpy(&image[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, toneRate);
    put32(28, toneRate);
    put16(32, 1);
    put16(34, 8);
    std::memcpy(&image[36], "data", 4);
    put32(40, static_cast<uint32_t>(size));
    return image;
}

void applyBrailleMode(int32_t mode, int32_t previous) {
    // A mode above 2 wraps to 1, so stepping on from 2 returns to 1; a mode below 0 becomes 0.
    if (mode > 2) mode = 1;
    if (mode < 0) mode = 0;
    state.brailleMode = mode;
    // Each tone lasts 200 ms through delay, so the pump sources keep running meanwhile.
    auto tone = [](int f) {
        playTone(f);
        delay(200);
        stopTone();
    };
    // Turning off clears the chord and the signs, and plays 100 Hz only when braille was on. Mode
    // 1 rises from 800 to 1600 Hz; mode 2 falls from 800 to 400 Hz.
    if (mode == 0) {
        state.brailleChord = state.keysDown = 0;
        signsOff();
        if (previous != 0) tone(100);
    } else if (mode == 1) {
        tone(800);
        tone(1600);
    } else {
        tone(800);
        tone(400);
    }
}

intptr_t windowProc(Window window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // Every message records its window as consoleWindow, which the rest of the console uses.
    consoleWindow = window;
    switch (msg) {
        case WM_CREATE:
            createBuffers();
            return 0;
        case WM_DESTROY:
            freeBuffers();
            postQuitMessage(0);
            return 0;
        case WM_SETFOCUS:
            state.focused = true;
            if (state.waiting) showCaretNow();
            return 0;
        case WM_KILLFOCUS:
            if (state.waiting) hideCaretNow();
            state.focused = false;
            return 0;
        case WM_PAINT:
            paintMessage();
            return 0;
        case WM_CLOSE:
            // closeConsole never returns, so the next case is not reached from here.
            closeConsole();
        case WM_GETMINMAXINFO:
            minMaxQuery(reinterpret_cast<MinMaxInfo*>(lParam));
            return 0;
        case WM_KEYDOWN:
            keyDown(static_cast<int>(wParam));
            return 0;
        case WM_SYSKEYDOWN:
            // With checkBreak on, only Alt+Left and Alt+Right go to keyDown, and other system keys
            // go to the default procedure; with it off, every system key goes to keyDown.
            if (checkBreak && wParam != static_cast<uintptr_t>(VK_LEFT) &&
                wParam != static_cast<uintptr_t>(VK_RIGHT))
                return defaultWindowProc(window, msg, wParam, lParam);
            keyDown(static_cast<int>(wParam));
            return 0;
        case WM_KEYUP:
            // In braille mode the key-up may complete a chord; a key-up that brailleKeyUp does not
            // take goes to the default procedure.
            if (state.brailleMode != 0 && brailleKeyUp(static_cast<int>(wParam))) return 0;
            return defaultWindowProc(window, msg, wParam, lParam);
        case WM_CHAR:
            character(static_cast<uint8_t>(wParam));
            return 0;
        case WM_RBUTTONDOWN:
            magnifierDown(mouseX(lParam), mouseY(lParam));
            return 0;
        case WM_MOUSEMOVE:
            magnifierMove(mouseX(lParam), mouseY(lParam));
            return 0;
        case WM_RBUTTONUP:
            magnifierUp();
            return 0;
        case MM_WOM_DONE:
            // Finished wave buffers go to the hook only while it is both on and set.
            if (waveDoneHook.on && waveDoneHook.handler) {
                waveDoneHook.handler(window, wParam, lParam);
                return 0;
            }
            return defaultWindowProc(window, msg, wParam, lParam);
        default:
            return defaultWindowProc(window, msg, wParam, lParam);
    }
}

}  // namespace detail

// -------------------------------------------------------------------------------------------

bool keyPressed() {
    // Opens the console on first use and pumps pending messages, so that keys queued by the window
    // procedure are counted.
    openConsole();
    processMessages();
    return state.keyCount > 0;
}

uint8_t readKey() {
    if (!keyPressed()) {
        // While the flag is set, focus changes show and hide the caret as well.
        state.waiting = true;
        state.silenced = false;  // what Ctrl silenced is over: the program waits for the user
        if (state.focused) detail::showCaretNow();
        do {
            platform::waitMessage();
        } while (!keyPressed());
        if (state.focused) detail::hideCaretNow();
        state.waiting = false;
    }
    if (state.keyCount <= 0) return 0;
    // Takes the oldest byte and its Shift flag, then moves both arrays down by one.
    uint8_t b = state.keyQueue[0];
    state.lastKeyShift = state.keyShift[0];
    std::memmove(state.keyQueue.data(), state.keyQueue.data() + 1,
                 static_cast<size_t>(state.keyCount - 1));
    std::copy(state.keyShift.begin() + 1, state.keyShift.begin() + state.keyCount,
              state.keyShift.begin());
    --state.keyCount;
    return b;
}

bool silenced() {
    return state.silenced;
}

namespace {

// Sleeps until a key is queued or the time is up; true when a key is queued.
bool sleepUntilKey(uint16_t milliseconds) {
    // The pumps sleep until the next source is due: this one wakes them at the time limit.
    struct Deadline : platform::PumpSource {
        std::chrono::steady_clock::time_point end;
        bool passed = false;
        // Returns -1 once the deadline has been serviced, so the pumps stop counting it; before
        // that it returns the milliseconds left, never below 0.
        int msUntilDue() override {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            return passed ? -1 : static_cast<int>(std::max<int64_t>(0, left.count()));
        }
        void service() override { passed = true; }
    } deadline;
    // The deadline is a pump source only for this wait, and it is removed before it goes out of
    // scope.
    deadline.end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    platform::addPumpSource(&deadline);
    // keyPressed pumps, and may be what finds the time up: only then is passed worth reading.
    // Read before it, a deadline serviced inside it left nothing to wake the wait that followed.
    while (!keyPressed() && !deadline.passed) platform::waitMessage();
    platform::removePumpSource(&deadline);
    return state.keyCount > 0;
}

}  // namespace

// Shows the caret and ends the Ctrl silence while it waits; delayOrKey waits the same way without
// touching either.
bool waitForKey(uint16_t milliseconds) {
    if (keyPressed()) return true;
    state.waiting = true;
    state.silenced = false;
    if (state.focused) detail::showCaretNow();
    bool key = sleepUntilKey(milliseconds);
    if (state.focused) detail::hideCaretNow();
    state.waiting = false;
    return key;
}

bool delayOrKey(uint16_t milliseconds) {
    if (keyPressed()) return true;
    return sleepUntilKey(milliseconds);
}

void processMessages() {
    dispatchAll(nullptr);
}

void waitMessage() {
    platform::waitMessage();
}

void delay(uint16_t milliseconds) {
    using clock = std::chrono::steady_clock;
    auto end = clock::now() + std::chrono::milliseconds(milliseconds);
    // A sleep, but the pump sources (a finished wave buffer) still get their turn.
    for (;;) {
        serviceDueSources();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now());
        if (left.count() <= 0) break;
        int64_t t = left.count();
        int due = msUntilNextDue();
        // Sleeps until the end, or until the next pump source is due, and for at least 1 ms so
        // that a source due now does not make the loop spin.
        if (due >= 0 && due < t) t = std::max(due, 1);
        SDL_Delay(static_cast<Uint32>(t));
    }
    // Window messages are handled only after the sleep: first the general pump, then the console
    // window's own messages.
    processMessages();
    if (consoleWindow && isWindow(consoleWindow)) dispatchAll(consoleWindow);
}

[[noreturn]] void closeConsole() {
    // Drains the key queue, restores the system font before deleting a font of its own, and gives
    // the window the default procedure before destroying it, so windowProc's WM_DESTROY branch
    // does not run; the buffers are freed here instead.
    if (state.created) {
        while (keyPressed()) readKey();
        if (state.font && state.ownFont) {
            Font f = state.font;
            state.font = systemFixedFont();
            deleteFont(f);
        }
        if (caretVisible()) destroyCaret();
        setWindowProc(consoleWindow, defaultWindowProc);
        destroyWindow(consoleWindow);
        detail::freeBuffers();
    }
    state.ending = true;
    detail::endProgram(0);
}

bool postToConsole(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return postMessage(consoleWindow, msg, wParam, lParam);
}

bool shiftHeld() {
    return keyHeld(VK_SHIFT);
}
bool shiftWithKey() {
    // Shift as it was when the last key read was queued, not as it is now.
    return state.lastKeyShift;
}
bool ctrlHeld() {
    return keyHeld(VK_CONTROL);
}
bool altHeld() {
    return keyHeld(VK_MENU);
}
int32_t keyCount() {
    return state.keyCount;
}
int32_t brailleMode() {
    return state.brailleMode;
}

void setBrailleMode(int32_t mode) {
    // The current mode is passed as previous, so turning braille off plays its tone only when
    // braille was on.
    detail::applyBrailleMode(mode, state.brailleMode);
}

void playTone(int32_t frequency) {
    // Any tone already playing stops first, and every frequency is logged in tonesPlayed. The
    // image stays in state for as long as it loops.
    stopTone();
    state.tonesPlayed.push_back(frequency);
    state.toneImage = detail::toneImage(frequency);
    playSoundLooping(state.toneImage.data(), state.toneImage.size());
}

void stopTone() {
    // An empty image means no tone is playing.
    if (state.toneImage.empty()) return;
    stopSound();
    state.toneImage.clear();
}

}  // namespace TlCrt
