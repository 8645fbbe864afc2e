// The keyboard's translation of key events into key bytes: any sequence of key downs and ups
// with any modifiers and text input fills the 64-byte queue within bounds and reads back.
// Built twice: braille keyboard off (fuzz_keyboard) and on with its signs (fuzz_keyboard_braille).
#include <SDL.h>

#include <cstdlib>

#include "console/testing.h"
#include "console/tlcrt.h"
#include "support.h"

namespace {

// Ctrl+Break and the window's close end the program by design, and Ctrl+Alt+F11/F12 switch the
// braille keyboard with 200 ms tones (the mode is fixed per target instead): left out.
bool leftOut(SDL_Scancode s, uint16_t mod) {
    return s == SDL_SCANCODE_CANCEL || (s == SDL_SCANCODE_PAUSE && (mod & KMOD_CTRL)) ||
           (s == SDL_SCANCODE_F4 && (mod & KMOD_ALT)) ||
           ((s == SDL_SCANCODE_F11 || s == SDL_SCANCODE_F12) && (mod & KMOD_CTRL));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    TlCrt::testing::setExitHandler([](int) { std::abort(); });
    // One window for the whole run: opening one per input would be most of the time.
    TlCrt::openConsole();
    TlCrt::setBrailleMode(BRAILLE_MODE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 2 < size; i += 3) {
        const uint8_t kind = data[i] & 7;
        const auto scancode = static_cast<SDL_Scancode>(data[i + 1] % SDL_NUM_SCANCODES);
        const uint16_t mod = static_cast<uint16_t>((data[i + 2] & 0x0f) | ((data[i] & 0xf0) << 4));
        if (leftOut(scancode, mod)) continue;
        switch (kind) {
            case 0:
            case 1:
                TlCrt::testing::keyDown(scancode, mod, kind == 1);
                break;
            case 2:
                TlCrt::testing::keyUp(scancode, mod);
                break;
            case 3:
                TlCrt::testing::pressKey(scancode, mod);
                break;
            case 4: {
                const char text[3] = {char(data[i + 1]), char(data[i + 2]), 0};
                TlCrt::testing::textInput(text);
                break;
            }
            default:
                TlCrt::testing::pump();
                while (TlCrt::keyPressed()) TlCrt::readKey();
        }
    }
    TlCrt::testing::pump();
    int n = 0;
    while (TlCrt::keyPressed()) {
        TlCrt::readKey();
        if (++n > 64) std::abort();
    }
    return 0;
}
