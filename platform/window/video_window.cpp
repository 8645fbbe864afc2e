// A window of the program's own that a media library draws a video into. Under a window manager
// a new window takes the keyboard focus, and with it Esc would no longer reach the player: this
// one tells the window manager that it takes no input, and any key that still arrives there is
// handed to the program's first window.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "platform/window/codepage.h"
#include "platform/window/window_internal.h"

namespace platform {
using namespace window_detail;

namespace {

// ICCCM's "no input" model: input false and no WM_TAKE_FOCUS among the protocols.
void refuseFocus(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    ::Window x = info.info.x11.window;
    XWMHints* hints = XGetWMHints(display, x);
    if (hints == nullptr) hints = XAllocWMHints();
    if (hints == nullptr) return;
    hints->flags |= InputHint;
    hints->input = False;
    XSetWMHints(display, x, hints);
    XFree(hints);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, x, &deleteWindow, 1);
    XFlush(display);
}

uint64_t nativeId(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<uint64_t>(info.info.x11.window);
}

}  // namespace

uint64_t createVideoWindow(std::string_view caption, int width, int height) {
    if (!initVideo()) return 0;
    SDL_Window* video =
        SDL_CreateWindow(cp1252ToUtf8(caption).c_str(), SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, std::clamp(width, 64, 1920),
                         std::clamp(height, 48, 1080), SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (video == nullptr) return 0;
    const uint64_t id = nativeId(video);
    if (id == 0) {
        // Not X11: the library's own window will have to do.
        SDL_DestroyWindow(video);
        return 0;
    }
    refuseFocus(video);
    g.videoWindows.push_back(SDL_GetWindowID(video));
    SDL_ShowWindow(video);
    // Should a window manager give it the focus all the same, the console takes it back (without
    // being raised over the video).
    if (!g.windows.empty() && g.windows.front()->sdl != nullptr && g.windows.front()->shown)
        SDL_SetWindowInputFocus(g.windows.front()->sdl);
    return id;
}

void destroyVideoWindow(uint64_t id) {
    for (auto it = g.videoWindows.begin(); it != g.videoWindows.end(); ++it) {
        SDL_Window* video = SDL_GetWindowFromID(*it);
        if (video == nullptr || nativeId(video) != id) continue;
        g.videoWindows.erase(it);
        SDL_DestroyWindow(video);
        return;
    }
}

}  // namespace platform
