// For tests only: a fresh console state and key, focus and mouse events injected as SDL events,
// so that they pass through the real pumps and window procedure.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/window.h"

namespace TlCrt::testing {

// Destroys the window (without ending the program) and puts every console variable back to its
// load-time value (screenRows 25, checkBreak on, braille off, identity colours, empty queue).
void reset();

// How the program ends (closeConsole, a quit message, Ctrl+Break). Default: std::exit. A test
// may install a handler that throws to get control back; it must not return.
using ExitHandler = void (*)(int exitCode);
void setExitHandler(ExitHandler handler);

// Injected events (pushed to SDL's queue for the console window; nothing happens until a pump
// runs: call pump() or any console operation that pumps). `mod` is an SDL KMOD_ mask.
void keyDown(SDL_Scancode scancode, uint16_t mod = KMOD_NONE, bool repeat = false);
void keyUp(SDL_Scancode scancode, uint16_t mod = KMOD_NONE);
void textInput(std::string_view utf8);
// Key down, its text (when it makes one and no Ctrl/Alt is held), key up.
void pressKey(SDL_Scancode scancode, uint16_t mod = KMOD_NONE);
// Types each character of a UTF-8 text as a user would: key down, text, key up (Shift for
// upper case); characters without a key of their own arrive as text alone.
void typeText(std::string_view utf8);
void focus(bool gained);
void mouseButton(bool down, int x, int y, uint8_t button = SDL_BUTTON_RIGHT);
void mouseMove(int x, int y);
// The window manager's close button.
void closeFromFrame();
// Dispatches everything waiting (processMessages without opening the console).
void pump();

// Looking in.
int magnifierFactor();
bool magnifierOn();
bool waiting();
bool focused();
bool lentoScroll();
bool coloursAllowed();
bool openedMaximized();
uint8_t colourMap(int index);
platform::Font consoleFont();
platform::FontMetrics cellMetrics();  // averageCharWidth = cell width, height = line height
int fontHeightSetting();
int fontWidthSetting();
std::string fontFace();
// Every frequency playTone was called with, in order, since reset.
const std::vector<int>& tonesPlayed();
// The window's pixels now.
platform::Bitmap screenshot();

}  // namespace TlCrt::testing
