// Inside the window layer: what a window handle holds, the queue of messages and the caret,
// shared by the files that make up the layer.
#pragma once

#include <SDL.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace platform {

struct WindowState {
    std::string className;
    WindowProc proc = defaultWindowProc;
    SDL_Window* sdl = nullptr;
    SDL_Surface* back = nullptr;  // ARGB8888, at least as large as the client area
    Uint32 id = 0;
    std::string caption;  // Windows-1252
    Rect update;          // empty: nothing to paint
    bool erase = false;
    bool dirty = true;  // drawn since the last present
    Point minTrack{1, 1}, maxTrack{0, 0};
    bool focused = false;
    bool shown = false;
    bool clamping = false;
};

namespace window_detail {
struct Queued {
    Message m;
    bool keyMessage = false;
    uint16_t mod = 0;
};

struct CaretState {
    Window window = nullptr;
    int width = 0, height = 0, x = 0, y = 0;
    bool visible = false;
};

struct WindowGlobals {
    bool videoStarted = false;
    bool videoFailed = false;
    std::map<std::string, WindowProc, std::less<>> classes;
    std::vector<Window> windows;
    std::deque<Queued> queue;
    bool quitPending = false;
    int quitCode = 0;
    uint16_t keyMod = 0;  // modifiers as of the last key message taken
    bool swallowText = false;
    CaretState caret;
    std::optional<Rect> workAreaOverride;
    std::vector<Uint32> videoWindows;  // SDL ids of the windows videos are drawn into
    Uint64 presentsHeldUntil = 0;      // SDL ticks; see holdPresentsForAnswer in events.cpp
};
// Never destroyed: the end-of-program step still looks at the windows.
extern WindowGlobals& g;

// The event type postMessage uses, registered on first use (-1 if SDL has none left).
Uint32 postedEventType();
Window byId(Uint32 id);
bool alive(Window w);
// Asks the window procedure for its size limits (WM_GETMINMAXINFO) and keeps them in minTrack and
// maxTrack; false when the procedure destroyed the window meanwhile.
bool askTrackSizes(Window win);

// Drawing (drawing.cpp).
Rect unite(const Rect& a, const Rect& b);
// Grows the drawing surface (keeping its pixels) so that it covers w x h.
void ensureBack(Window win, int w, int h);
void invertCaretInto(Window win, Uint32* pixels, int pitchPixels, int w, int h, int ox, int oy);
void presentWindow(Window window);
void presentAll();
// Just after a key, until the program waits: the screen is shown later (events.cpp).
bool presentsHeld();

// Keys (keys.cpp).
int vkFromEvent(const SDL_KeyboardEvent& k);
// Alt means the left Alt key: the right one is AltGr on the layouts this program meets, and
// AltGr with a key is text.
bool altIn(uint16_t mod);

// Events (events.cpp).
void drainSdl();
}  // namespace window_detail
}  // namespace platform
