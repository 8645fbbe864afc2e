// Windows over SDL2: classes, creation, geometry. Each window draws into an off-screen surface
// of its own (the pixels GDI would keep on screen); the pumps copy it into the window before
// they sleep (drawing.cpp, events.cpp).
#include "platform/window/window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>

#include "platform/window/codepage.h"
#include "platform/window/window_internal.h"

namespace platform {
namespace window_detail {
// Never destroyed: the end-of-program step still looks at the windows.
WindowGlobals& g = *new WindowGlobals;

// A linear search; gives null for an id with no live window, such as events that arrive after the
// window was destroyed.
Window byId(Uint32 id) {
    for (Window w : g.windows)
        if (w->id == id) return w;
    return nullptr;
}

// Only compares addresses against the live list, so a pointer to a deleted window can be tested
// without reading it. It is checked after each call into a procedure, because the procedure may
// destroy the window.
bool alive(Window w) {
    return w && std::find(g.windows.begin(), g.windows.end(), w) != g.windows.end();
}

// The procedure starts from the screen size as the maximum and 1 x 1 as the minimum, and may
// change either. False means the procedure destroyed the window and win must not be used.
bool askTrackSizes(Window win) {
    MinMaxInfo info{};
    Point screen = screenSize();
    info.maxSize = screen;
    info.maxTrackSize = screen;
    info.minTrackSize = {1, 1};
    win->proc(win, WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
    if (!alive(win)) return false;
    win->minTrack = info.minTrackSize;
    win->maxTrack = info.maxTrackSize;
    return true;
}

}  // namespace window_detail

using namespace window_detail;

bool initVideo() {
    // Failure is sticky: once videoFailed is set, later calls give false without trying again.
    if (g.videoStarted) return true;
    if (g.videoFailed) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing the last window does not make SDL post a quit; ending the program is left to
    // WM_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A text window needs no GL: the accelerated paths load the GL driver (under Mesa, LLVM
    // with it), which costs tens of MB and a good part of the start-up.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        g.videoFailed = true;
        return false;
    }
    // Without a display SDL falls back to windows nobody can see; that is no console.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* got = SDL_GetCurrentVideoDriver();
    // The offscreen driver is rejected only when SDL chose it on its own; naming it in
    // SDL_VIDEODRIVER still works.
    if ((!asked || !*asked) && got && SDL_strcmp(got, "offscreen") == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("no display (is DISPLAY set?)");
        g.videoFailed = true;
        return false;
    }
    g.videoStarted = true;
    postedEventType();
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
    // Text input is started so that printable characters arrive as text events.
    SDL_StartTextInput();
    return true;
}

std::string lastError() {
    return SDL_GetError();
}

bool registerClass(std::string_view className, WindowProc proc) {
    // A null procedure becomes the default one; registering a name again overwrites the earlier
    // entry.
    g.classes[std::string(className)] = proc ? proc : defaultWindowProc;
    return true;
}

intptr_t defaultWindowProc(Window window, uint32_t msg, uintptr_t wParam, intptr_t) {
    switch (msg) {
        case WM_CLOSE:
            destroyWindow(window);
            return 0;
        case WM_SYSKEYDOWN:
            // VK_F1 + 3 is F4; with Alt held it arrives as WM_SYSKEYDOWN.
            if (wParam == static_cast<uintptr_t>(VK_F1 + 3)) postMessage(window, WM_CLOSE);
            return 0;
        case WM_PAINT:
            // An empty begin/end pair validates the update region, so the same WM_PAINT is not
            // produced again.
            beginPaint(window);
            endPaint(window);
            return 0;
        default:
            return 0;
    }
}

Window createWindow(std::string_view className, std::string_view caption, int width, int height) {
    auto cls = g.classes.find(className);
    // An unknown class fails before SDL is started.
    if (cls == g.classes.end() || !initVideo()) return nullptr;
    width = std::max(1, width);
    height = std::max(1, height);
    std::string title = cp1252ToUtf8(caption);
    // Hidden first: shown once its size hints are set.
    SDL_Window* sdl =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                         height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!sdl) return nullptr;
    auto* win = new WindowState;
    win->className = cls->first;
    win->proc = cls->second;
    win->sdl = sdl;
    win->id = SDL_GetWindowID(sdl);
    win->caption = std::string(caption);
    // The window is listed before any message is sent, so alive() holds inside the procedure.
    g.windows.push_back(win);
    ensureBack(win, width, height);

    // If the procedure destroyed the window during WM_GETMINMAXINFO or WM_CREATE, destroyWindow
    // has already freed it, and only null is returned.
    if (!askTrackSizes(win)) return nullptr;
    win->proc(win, WM_CREATE, 0, 0);
    if (!alive(win)) return nullptr;
    // A limit is applied only when both of its sides are positive.
    if (win->minTrack.x > 0 && win->minTrack.y > 0)
        SDL_SetWindowMinimumSize(sdl, win->minTrack.x, win->minTrack.y);
    if (win->maxTrack.x > 0 && win->maxTrack.y > 0)
        SDL_SetWindowMaximumSize(sdl, win->maxTrack.x, win->maxTrack.y);
    // The limits may have cut the size asked for: centre what is left, and keep the top left
    // corner on the screen.
    int w, h;
    SDL_GetWindowSize(sdl, &w, &h);
    // For example, a request of 2000 x 900 with a maximum of 1920 x 1080 becomes 1920 x 900. The
    // max(1, ...) keeps the clamp bounds valid when a limit is 0.
    int cw = std::clamp(w, std::max(1, win->minTrack.x), std::max(1, win->maxTrack.x));
    int ch = std::clamp(h, std::max(1, win->minTrack.y), std::max(1, win->maxTrack.y));
    if (cw != w || ch != h) SDL_SetWindowSize(sdl, cw, ch);
    Rect area = workArea();
    // When the window is wider than the work area, the negative half is clamped to 0, so the left
    // edge lands on area.left rather than off the screen.
    int x = area.left + std::max(0, (area.width() - cw) / 2);
    int y = area.top + std::max(0, (area.height() - ch) / 2);
    SDL_SetWindowPosition(sdl, x, y);
    // The back surface is asked for at the larger of the requested size and the maximum tracking
    // size, in each direction.
    ensureBack(win, std::max(width, win->maxTrack.x), std::max(height, win->maxTrack.y));
    return win;
}

void showWindow(Window window, bool maximized) {
    if (!alive(window)) return;
    SDL_ShowWindow(window->sdl);
    if (maximized) SDL_MaximizeWindow(window->sdl);
    window->shown = true;
    window->dirty = true;
    // Unless something is already pending, the whole client area is invalidated, so updateWindow
    // sends WM_PAINT at once and presentWindow puts the result on screen.
    if (window->update.empty()) invalidate(window, nullptr, false);
    updateWindow(window);
    presentWindow(window);
}

void destroyWindow(Window window) {
    if (!alive(window)) return;
    // WM_DESTROY is sent while the window is still listed. The procedure may destroy it itself,
    // and the second check stops a second free.
    window->proc(window, WM_DESTROY, 0, 0);
    if (!alive(window)) return;
    if (g.caret.window == window) g.caret = CaretState{};
    std::erase(g.windows, window);
    // Queued messages for the window are dropped so that none is dispatched to the freed pointer.
    std::erase_if(g.queue, [window](const Queued& q) { return q.m.window == window; });
    if (window->sdl) SDL_DestroyWindow(window->sdl);
    if (window->back) SDL_FreeSurface(window->back);
    delete window;
    // Events the system still holds for the window are dropped when they arrive.
}

void setWindowProc(Window window, WindowProc proc) {
    if (alive(window)) window->proc = proc ? proc : defaultWindowProc;
}

bool isWindow(Window window) {
    return alive(window);
}

uint32_t sdlWindowId(Window window) {
    return alive(window) ? window->id : 0;
}

void setWindowCaption(Window window, std::string_view caption) {
    if (!alive(window)) return;
    window->caption = std::string(caption);
    SDL_SetWindowTitle(window->sdl, cp1252ToUtf8(caption).c_str());
}

std::string windowCaption(Window window) {
    return alive(window) ? window->caption : std::string();
}

Point clientSize(Window window) {
    if (!alive(window)) return {};
    Point p;
    SDL_GetWindowSize(window->sdl, &p.x, &p.y);
    return p;
}

Rect windowRect(Window window) {
    if (!alive(window)) return {};
    int x, y, w, h;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &w, &h);
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right);
    // The client rectangle is widened by the frame. When SDL cannot report the borders, they stay
    // 0 and the result is the client rectangle.
    return {x - left, y - top, x + w + right, y + h + bottom};
}

Point screenSize() {
    // Only display 0 is asked; 1024 x 768 is returned when video or that query fails.
    if (!initVideo()) return {1024, 768};
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) != 0) return {1024, 768};
    return {r.w, r.h};
}

void overrideWorkArea(const Rect* r) {
    // A copy of *r is kept, so the caller's rectangle need not outlive the call.
    g.workAreaOverride = r ? std::optional<Rect>(*r) : std::nullopt;
}

Rect workArea() {
    // The override wins even when video cannot be started.
    if (g.workAreaOverride) return *g.workAreaOverride;
    if (!initVideo()) return {0, 0, 1024, 768};
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return {0, 0, 1024, 768};
    // SDL's x, y, w, h become exclusive right and bottom edges: x 0, w 1920 gives right 1920.
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

FrameMetrics frameMetrics() {
    // Always all zero.
    return {};
}

bool isActiveWindow(Window window) {
    return alive(window) && window->focused;
}

std::string programFileName() {
    char buf[4096];
    // readlink adds no terminator, so only n bytes are used; a longer path is cut at the buffer's
    // size minus one. On failure a fixed name is returned.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "sonateca";
    return utf8ToCp1252(std::string_view(buf, static_cast<size_t>(n)));
}

}  // namespace platform
