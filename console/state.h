// Inside TlCrt: the unit's state and the operations its files share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/testing.h"
#include "console/tlcrt.h"
#include "platform/window/window.h"

namespace TlCrt::detail {

// A key with its modifiers, as section TECLAS of TELUVA.INI names it ("Ctrl+Shift+F9").
struct SecondKey {
    int vk = 0;  // 0: none
    bool ctrl = false, shift = false, alt = false;
};
struct SecondKeys {
    SecondKey review{platform::VK_F1 + 8, true, true, false};
    SecondKey brailleNext{platform::VK_F11, true, true, false};
    SecondKey brailleOff{platform::VK_F12, true, true, false};
};

struct ConsoleState {
    // Screen buffer and cursor (0-based).
    std::vector<uint8_t> chars, attrs;
    int32_t cursorX = 0, cursorY = 0;
    bool coloursAllowed = true;
    std::array<uint8_t, 16> colourMap{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Font and cell metrics.
    platform::Font font = nullptr;
    bool ownFont = false;
    int cellWidth = 8, lineHeight = 16, ascent = 12, overhang = 0;
    int windowWidth = 0, windowHeight = 0;  // the size computed at creation
    std::string caption;                    // the caption the window is created with
    // Switches.
    bool created = false, focused = false, waiting = false, painting = false;
    bool silenced = false;  // Ctrl went down alone since the last key or wait for one
    bool ending = false;  // the program is ending: never open the window again
    // Settings.
    bool lento = false;
    bool maximize = false;
    int magnifierFactor = 2;
    std::string fontFace = "Lucida Console";
    int fontHeight = 0, fontWidth = 0;
    // Magnifier.
    bool magnifierOn = false;
    int magnifierX = 0, magnifierY = 0;  // the mouse, where the enlarged part is taken from
    std::optional<platform::Bitmap> magnifierBitmap;
    // Key queue and braille.
    std::array<uint8_t, 64> keyQueue{};
    std::array<bool, 64> keyShift{};  // Shift as it was when each queued byte's key came
    int32_t keyCount = 0;
    bool lastKeyShift = false;  // of the byte readKey took last
    int32_t brailleMode = 0;
    uint8_t brailleChord = 0, keysDown = 0;
    bool capitalNext = false, capsLock = false, numberMode = false;
    SecondKeys secondKeys;
    bool swallowChar = false;  // the character message of a second key's key-down
    // Tone.
    std::vector<uint8_t> toneImage;
    std::vector<int> tonesPlayed;
    TlCrt::testing::ExitHandler exitHandler = nullptr;
    bool classRegistered = false;
};
extern ConsoleState state;

// tlcrt.cpp
void loadTimeSetup();
[[noreturn]] void endProgram(int exitCode);
void ensureClassRegistered();
// screen.cpp
void paintStretch(int row, int from, int to);
// paintStretch without the magnifier's say: the cells at their own size.
void drawRow(int row, int from, int to);
void drawMagnified(int x, int y);
// While the magnifier is on: the live screen, enlarged around the mouse.
void refreshMagnified();
void paintMessage();
void minMaxQuery(platform::MinMaxInfo* info);
void createBuffers();
void freeBuffers();
void magnifierDown(int x, int y);
void magnifierMove(int x, int y);
void magnifierUp();
void showCaretNow();
void hideCaretNow();
// keyboard.cpp
intptr_t windowProc(platform::Window window, uint32_t msg, uintptr_t wParam, intptr_t lParam);
void applyBrailleMode(int32_t mode, int32_t previous);
// desktop_keys.cpp
void readSecondKeys();
SecondKey parseSecondKey(const std::string& text);  // vk 0 when it names no usable key
bool isSecondKey(const SecondKey& key, int vk);     // vk with exactly the key's modifiers held
// settings.cpp
void readSettings();
int32_t lenientInt(std::string_view text);
std::vector<uint8_t> toneImage(int frequency);
// textdevice.cpp
void bindStandardFiles();
void flushOutputAtEnd();

}  // namespace TlCrt::detail
