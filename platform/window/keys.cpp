// Keys: SDL keys to virtual-key codes, the characters a key-down makes, the modifiers held.
#include <SDL.h>

#include <algorithm>

#include "platform/window/window_internal.h"

namespace platform {
using namespace window_detail;

namespace window_detail {
// Letters and digits are taken from the keycode first, so the key that types 'q' in the active
// layout gives 'Q' wherever it sits; anything else falls through to the scancode, which goes by
// physical position. Keys with no case here give 0.
int vkFromEvent(const SDL_KeyboardEvent& k) {
    SDL_Keycode sym = k.keysym.sym;
    // A lowercase keycode is moved to the capital range: 'q' - 'a' + 'A' gives 'Q', the letter
    // code the rest of the program expects.
    if (sym >= 'a' && sym <= 'z') return static_cast<int>(sym - 'a' + 'A');
    if (sym >= '0' && sym <= '9') return static_cast<int>(sym);
    // Num Lock is read once here; only the keypad cases below depend on it.
    bool num = (k.keysym.mod & KMOD_NUM) != 0;
    switch (k.keysym.scancode) {
        case SDL_SCANCODE_A ... SDL_SCANCODE_Z:
            return 'A' + (k.keysym.scancode - SDL_SCANCODE_A);
        // SDL numbers 1 to 9 in a row and puts 0 after 9, so the digit row needs a range and a
        // separate case for 0.
        case SDL_SCANCODE_1 ... SDL_SCANCODE_9:
            return '1' + (k.keysym.scancode - SDL_SCANCODE_1);
        case SDL_SCANCODE_0:
            return '0';
        case SDL_SCANCODE_F1 ... SDL_SCANCODE_F12:
            // F1 to F12 are consecutive in both numberings: F4 gives VK_F1 + 3, the value
            // defaultWindowProc checks for Alt+F4.
            return VK_F1 + (k.keysym.scancode - SDL_SCANCODE_F1);
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return VK_RETURN;
        case SDL_SCANCODE_BACKSPACE:
            return VK_BACK;
        case SDL_SCANCODE_TAB:
            return VK_TAB;
        case SDL_SCANCODE_ESCAPE:
            return VK_ESCAPE;
        case SDL_SCANCODE_SPACE:
            return VK_SPACE;
        case SDL_SCANCODE_PAUSE:
            // Ctrl+Pause is reported as VK_CANCEL, which translateMessage turns into character 3.
            return (k.keysym.mod & KMOD_CTRL) ? VK_CANCEL : VK_PAUSE;
        case SDL_SCANCODE_CANCEL:
            return VK_CANCEL;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return VK_SHIFT;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return VK_CONTROL;
        // Only the left Alt key maps to VK_MENU; right Alt falls to the default and gives 0, in
        // line with altIn.
        case SDL_SCANCODE_LALT:
            return VK_MENU;
        case SDL_SCANCODE_CAPSLOCK:
            return VK_CAPITAL;
        case SDL_SCANCODE_INSERT:
            return VK_INSERT;
        case SDL_SCANCODE_DELETE:
            return VK_DELETE;
        case SDL_SCANCODE_HOME:
            return VK_HOME;
        case SDL_SCANCODE_END:
            return VK_END;
        case SDL_SCANCODE_PAGEUP:
            return VK_PRIOR;
        case SDL_SCANCODE_PAGEDOWN:
            return VK_NEXT;
        case SDL_SCANCODE_LEFT:
            return VK_LEFT;
        case SDL_SCANCODE_RIGHT:
            return VK_RIGHT;
        case SDL_SCANCODE_UP:
            return VK_UP;
        case SDL_SCANCODE_DOWN:
            return VK_DOWN;
        // The keypad without Num Lock moves like the grey keys.
        case SDL_SCANCODE_KP_0:
            // With Num Lock on, the keypad keys get codes of their own. With it off, they give the
            // same codes as the grey keys, so code that handles VK_HOME also reacts to keypad 7.
            return num ? 0x60 : VK_INSERT;
        case SDL_SCANCODE_KP_PERIOD:
            return num ? 0x6E : VK_DELETE;
        case SDL_SCANCODE_KP_1:
            return num ? 0x61 : VK_END;
        case SDL_SCANCODE_KP_2:
            return num ? 0x62 : VK_DOWN;
        case SDL_SCANCODE_KP_3:
            return num ? 0x63 : VK_NEXT;
        case SDL_SCANCODE_KP_4:
            return num ? 0x64 : VK_LEFT;
        case SDL_SCANCODE_KP_5:
            return num ? 0x65 : 0x0C;
        case SDL_SCANCODE_KP_6:
            return num ? 0x66 : VK_RIGHT;
        case SDL_SCANCODE_KP_7:
            return num ? 0x67 : VK_HOME;
        case SDL_SCANCODE_KP_8:
            return num ? 0x68 : VK_UP;
        case SDL_SCANCODE_KP_9:
            return num ? 0x69 : VK_PRIOR;
        case SDL_SCANCODE_KP_MULTIPLY:
            return 0x6A;
        case SDL_SCANCODE_KP_PLUS:
            return 0x6B;
        case SDL_SCANCODE_KP_MINUS:
            return 0x6D;
        case SDL_SCANCODE_KP_DIVIDE:
            return 0x6F;
        case SDL_SCANCODE_SEMICOLON:
            return 0xBA;
        case SDL_SCANCODE_EQUALS:
            return 0xBB;
        case SDL_SCANCODE_COMMA:
            return 0xBC;
        case SDL_SCANCODE_MINUS:
            return 0xBD;
        case SDL_SCANCODE_PERIOD:
            return 0xBE;
        case SDL_SCANCODE_SLASH:
            return 0xBF;
        case SDL_SCANCODE_GRAVE:
            return 0xC0;
        case SDL_SCANCODE_LEFTBRACKET:
            return 0xDB;
        case SDL_SCANCODE_BACKSLASH:
            return 0xDC;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 0xDD;
        case SDL_SCANCODE_APOSTROPHE:
            return 0xDE;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return 0xE2;
        case SDL_SCANCODE_INTERNATIONAL1:
            return 0xC1;
        default:
            return 0;
    }
}

// Only the left Alt bit counts, so keyHeld(VK_MENU) stays false while just the right Alt key is
// down.
bool altIn(uint16_t mod) {
    return (mod & KMOD_LALT) != 0;
}
}  // namespace window_detail

// Only key-downs make characters. The modifiers come from g.keyMod, the state after the last key
// event a pump took, not from the message itself.
void translateMessage(const Message& m) {
    if (m.msg != WM_KEYDOWN) return;
    uint16_t mod = g.keyMod;
    bool ctrl = mod & KMOD_CTRL;
    int vk = static_cast<int>(m.wParam);
    int ch = -1;
    // Ctrl changes the result: Enter gives 13 and Ctrl+Enter 10, Backspace gives 8 and
    // Ctrl+Backspace 127, and Ctrl+Tab gives nothing. Ctrl+letter gives 1 to 26 (Ctrl+C: 'C' - 'A'
    // + 1 = 3), except while right Alt or the mode key is held.
    if (vk == VK_RETURN)
        ch = ctrl ? 10 : 13;
    else if (vk == VK_BACK)
        ch = ctrl ? 127 : 8;
    else if (vk == VK_ESCAPE)
        ch = 27;
    else if (vk == VK_TAB && !ctrl)
        ch = 9;
    else if (vk == VK_CANCEL)
        ch = 3;
    else if (ctrl && vk >= 'A' && vk <= 'Z' && !(mod & (KMOD_RALT | KMOD_MODE)))
        ch = vk - 'A' + 1;
    // Any other key makes no character here; printable text arrives separately as WM_CHAR from the
    // text input.
    if (ch < 0) return;
    // The character comes right after its key-down, ahead of anything else waiting.
    auto at = std::find_if(g.queue.begin(), g.queue.end(),
                           [&](const Queued& q) { return q.m.window == m.window; });
    // The character goes in front of the first queued message for the same window, or at the end
    // when there is none. Messages for other windows that were queued earlier stay ahead of it,
    // and lParam is copied so the repeat and Alt bits carry over.
    g.queue.insert(at, Queued{Message{m.window, WM_CHAR, static_cast<uintptr_t>(ch), m.lParam}});
}

// Only these four keys are tracked; any other code reads as not held. For VK_CAPITAL the result is
// the lock state, not whether the key is down.
bool keyHeld(int virtualKey) {
    switch (virtualKey) {
        case VK_SHIFT:
            return g.keyMod & KMOD_SHIFT;
        case VK_CONTROL:
            return g.keyMod & KMOD_CTRL;
        case VK_MENU:
            return altIn(g.keyMod);
        case VK_CAPITAL:
            return g.keyMod & KMOD_CAPS;
        default:
            return false;
    }
}
}  // namespace platform
