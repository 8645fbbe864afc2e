// Windows, messages and pumps over SDL2. Each window draws into an off-screen surface of its own
// (the pixels GDI would keep on screen); the pumps show it through a renderer before they sleep.
#include "platform/window/window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/pump/pump_sources.h"
#include "platform/waveout/tone.h"
#include "platform/window/codepage.h"
#include "platform/window/font_internal.h"

namespace platform {

struct WindowState {
    std::string className;
    WindowProc proc = defaultWindowProc;
    SDL_Window* sdl = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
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

namespace {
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
};
// Never destroyed: the end-of-program step still looks at the windows.
WindowGlobals& g = *new WindowGlobals;

// Registered once; the value is read from any thread by postMessage.
std::once_flag postedOnce;
Uint32 postedType = static_cast<Uint32>(-1);

Uint32 postedEventType() {
    std::call_once(postedOnce, [] { postedType = SDL_RegisterEvents(1); });
    return postedType;
}

Window byId(Uint32 id) {
    for (Window w : g.windows)
        if (w->id == id) return w;
    return nullptr;
}

bool alive(Window w) {
    return w && std::find(g.windows.begin(), g.windows.end(), w) != g.windows.end();
}

Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Uint32 toPixel(Rgb c) {
    return 0xFF000000u | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
}

SDL_Rect sdlRect(const Rect& r) {
    return SDL_Rect{r.left, r.top, r.width(), r.height()};
}

// Grows the drawing surface (keeping its pixels) so that it covers w x h.
void ensureBack(Window win, int w, int h) {
    if (win->back && win->back->w >= w && win->back->h >= h) return;
    int nw = std::max(w, win->back ? win->back->w : 1);
    int nh = std::max(h, win->back ? win->back->h : 1);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_FillRect(s, nullptr, 0xFF000000u);
    if (win->back) {
        SDL_SetSurfaceBlendMode(win->back, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(win->back, nullptr, s, nullptr);
        SDL_FreeSurface(win->back);
    }
    win->back = s;
    if (win->texture) SDL_DestroyTexture(win->texture);
    win->texture = nullptr;
    win->dirty = true;
}

void invertCaretInto(Window win, Uint32* pixels, int pitchPixels, int w, int h, int ox, int oy) {
    const CaretState& c = g.caret;
    if (c.window != win || !c.visible) return;
    for (int y = std::max(0, c.y); y < std::min(h, c.y + c.height); ++y)
        for (int x = std::max(0, c.x); x < std::min(w, c.x + c.width); ++x)
            pixels[(y - oy) * pitchPixels + (x - ox)] ^= 0x00FFFFFFu;
}

void presentWindow(Window win) {
    if (!win->dirty || !win->shown || !win->renderer || !win->back) return;
    win->dirty = false;
    if (!win->texture) {
        win->texture = SDL_CreateTexture(win->renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, win->back->w, win->back->h);
        if (!win->texture) return;
    }
    SDL_UpdateTexture(win->texture, nullptr, win->back->pixels, win->back->pitch);
    const CaretState& c = g.caret;
    if (c.window == win && c.visible && c.width > 0 && c.height > 0) {
        SDL_Rect r{c.x, c.y, c.width, c.height};
        SDL_Rect all{0, 0, win->back->w, win->back->h};
        SDL_Rect clip;
        if (SDL_IntersectRect(&r, &all, &clip)) {
            std::vector<Uint32> px(static_cast<size_t>(clip.w) * clip.h);
            for (int y = 0; y < clip.h; ++y)
                std::memcpy(&px[static_cast<size_t>(y) * clip.w],
                            static_cast<Uint8*>(win->back->pixels) +
                                (clip.y + y) * win->back->pitch + clip.x * 4,
                            static_cast<size_t>(clip.w) * 4);
            invertCaretInto(win, px.data(), clip.w, clip.x + clip.w, clip.y + clip.h, clip.x,
                            clip.y);
            SDL_UpdateTexture(win->texture, &clip, px.data(), clip.w * 4);
        }
    }
    int w, h;
    SDL_GetWindowSize(win->sdl, &w, &h);
    SDL_SetRenderDrawColor(win->renderer, 0, 0, 0, 255);
    SDL_RenderClear(win->renderer);
    SDL_Rect src{0, 0, std::min(w, win->back->w), std::min(h, win->back->h)};
    SDL_RenderCopy(win->renderer, win->texture, &src, &src);
    SDL_RenderPresent(win->renderer);
}

void presentAll() {
    for (Window w : g.windows) presentWindow(w);
}

int vkFromEvent(const SDL_KeyboardEvent& k) {
    SDL_Keycode sym = k.keysym.sym;
    if (sym >= 'a' && sym <= 'z') return static_cast<int>(sym - 'a' + 'A');
    if (sym >= '0' && sym <= '9') return static_cast<int>(sym);
    bool num = (k.keysym.mod & KMOD_NUM) != 0;
    switch (k.keysym.scancode) {
        case SDL_SCANCODE_A ... SDL_SCANCODE_Z:
            return 'A' + (k.keysym.scancode - SDL_SCANCODE_A);
        case SDL_SCANCODE_1 ... SDL_SCANCODE_9:
            return '1' + (k.keysym.scancode - SDL_SCANCODE_1);
        case SDL_SCANCODE_0:
            return '0';
        case SDL_SCANCODE_F1 ... SDL_SCANCODE_F12:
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
            return (k.keysym.mod & KMOD_CTRL) ? VK_CANCEL : VK_PAUSE;
        case SDL_SCANCODE_CANCEL:
            return VK_CANCEL;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return VK_SHIFT;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return VK_CONTROL;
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

// Alt means the left Alt key: the right one is AltGr on the layouts this program meets, and
// AltGr with a key is text.
bool altIn(uint16_t mod) {
    return (mod & KMOD_LALT) != 0;
}

void enqueue(Window w, uint32_t msg, uintptr_t wp, intptr_t lp, bool key = false,
             uint16_t mod = 0) {
    g.queue.push_back(Queued{Message{w, msg, wp, lp}, key, mod});
}

void clampSize(Window win) {
    int w, h;
    SDL_GetWindowSize(win->sdl, &w, &h);
    MinMaxInfo info{};
    Point screen = screenSize();
    info.maxSize = screen;
    info.maxTrackSize = screen;
    info.minTrackSize = {1, 1};
    win->proc(win, WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
    if (!alive(win)) return;
    win->minTrack = info.minTrackSize;
    win->maxTrack = info.maxTrackSize;
    int cw = std::clamp(w, std::max(1, info.minTrackSize.x), std::max(1, info.maxTrackSize.x));
    int ch = std::clamp(h, std::max(1, info.minTrackSize.y), std::max(1, info.maxTrackSize.y));
    if (cw != w || ch != h) {
        // No window manager may enforce the limits: put the size back ourselves.
        win->clamping = true;
        SDL_SetWindowSize(win->sdl, cw, ch);
        win->clamping = false;
    }
    ensureBack(win, cw, ch);
}

void translateEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT: {
            Window w = byId(e.window.windowID);
            if (!w) return;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    w->focused = true;
                    enqueue(w, WM_SETFOCUS, 0, 0);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    w->focused = false;
                    enqueue(w, WM_KILLFOCUS, 0, 0);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    enqueue(w, WM_CLOSE, 0, 0);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    w->dirty = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (!w->clamping) clampSize(w);
                    if (alive(w)) {
                        Point c = clientSize(w);
                        w->dirty = true;
                        enqueue(w, WM_SIZE, 0, packMouse(c.x, c.y));
                    }
                    break;
                default:
                    break;
            }
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Window w = byId(e.key.windowID);
            if (!w && g.windows.size() == 1) w = g.windows.front();
            if (!w) return;
            uint16_t mod = e.key.keysym.mod;
            int vk = vkFromEvent(e.key);
            bool alt = altIn(mod);
            bool down = e.type == SDL_KEYDOWN;
            if (down) {
                // Alt+A also sends the text "a": that text belongs to the Alt combination.
                g.swallowText = alt && !(mod & (KMOD_RALT | KMOD_MODE));
            }
            if (!vk) return;
            intptr_t lp = 1;
            if (e.key.repeat) lp |= KEY_REPEAT_BIT;
            if (alt) lp |= KEY_ALT_BIT;
            uint32_t msg;
            if (down)
                msg = (alt || vk == VK_F10 || vk == VK_MENU) ? WM_SYSKEYDOWN : WM_KEYDOWN;
            else
                msg = alt || vk == VK_MENU ? WM_SYSKEYUP : WM_KEYUP;
            enqueue(w, msg, static_cast<uintptr_t>(vk), lp, true, mod);
            return;
        }
        case SDL_TEXTINPUT: {
            Window w = byId(e.text.windowID);
            if (!w && g.windows.size() == 1) w = g.windows.front();
            if (!w) return;
            if (g.swallowText) {
                g.swallowText = false;
                return;
            }
            std::string text = utf8ToCp1252(e.text.text);
            for (char c : text) enqueue(w, WM_CHAR, static_cast<uint8_t>(c), 1);
            return;
        }
        case SDL_MOUSEMOTION: {
            Window w = byId(e.motion.windowID);
            if (w) enqueue(w, WM_MOUSEMOVE, 0, packMouse(e.motion.x, e.motion.y));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Window w = byId(e.button.windowID);
            if (!w || e.button.button != SDL_BUTTON_RIGHT) return;
            enqueue(w, e.type == SDL_MOUSEBUTTONDOWN ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0,
                    packMouse(e.button.x, e.button.y));
            return;
        }
        default:
            if (e.type == postedType && postedType != static_cast<Uint32>(-1)) {
                auto msg = static_cast<uint32_t>(e.user.code);
                auto wp = reinterpret_cast<uintptr_t>(e.user.data1);
                auto lp = reinterpret_cast<intptr_t>(e.user.data2);
                if (msg == WM_QUIT) {
                    g.quitPending = true;
                    g.quitCode = static_cast<int>(wp);
                    return;
                }
                Window w = e.user.windowID ? byId(e.user.windowID) : nullptr;
                if (e.user.windowID && !w) return;  // the window is gone
                enqueue(w, msg, wp, lp);
            }
            return;
    }
}

void drainSdl() {
    if (!g.videoStarted) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) translateEvent(e);
}

Window paintWaiting(Window filter) {
    for (Window w : g.windows)
        if ((!filter || w == filter) && !w->update.empty() && w->shown) return w;
    return nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

bool initVideo() {
    if (g.videoStarted) return true;
    if (g.videoFailed) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        g.videoFailed = true;
        return false;
    }
    // Without a display SDL falls back to windows nobody can see; that is no console.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* got = SDL_GetCurrentVideoDriver();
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
    SDL_StartTextInput();
    return true;
}

std::string lastError() { return SDL_GetError(); }

bool registerClass(std::string_view className, WindowProc proc) {
    g.classes[std::string(className)] = proc ? proc : defaultWindowProc;
    return true;
}

intptr_t defaultWindowProc(Window window, uint32_t msg, uintptr_t wParam, intptr_t) {
    switch (msg) {
        case WM_CLOSE:
            destroyWindow(window);
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == static_cast<uintptr_t>(VK_F1 + 3)) postMessage(window, WM_CLOSE);
            return 0;
        case WM_PAINT:
            beginPaint(window);
            endPaint(window);
            return 0;
        default:
            return 0;
    }
}

Window createWindow(std::string_view className, std::string_view caption, int width, int height) {
    auto cls = g.classes.find(className);
    if (cls == g.classes.end() || !initVideo()) return nullptr;
    width = std::max(1, width);
    height = std::max(1, height);
    std::string title = cp1252ToUtf8(caption);
    // Hidden first: the renderer may re-create the X window, which would lose the size hints.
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
    win->renderer = SDL_CreateRenderer(sdl, -1, 0);
    if (!win->renderer) win->renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
    g.windows.push_back(win);
    ensureBack(win, width, height);

    MinMaxInfo info{};
    Point screen = screenSize();
    info.maxSize = screen;
    info.maxTrackSize = screen;
    info.minTrackSize = {1, 1};
    win->proc(win, WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
    win->minTrack = info.minTrackSize;
    win->maxTrack = info.maxTrackSize;
    win->proc(win, WM_CREATE, 0, 0);
    if (!alive(win)) return nullptr;
    if (win->minTrack.x > 0 && win->minTrack.y > 0)
        SDL_SetWindowMinimumSize(sdl, win->minTrack.x, win->minTrack.y);
    if (win->maxTrack.x > 0 && win->maxTrack.y > 0)
        SDL_SetWindowMaximumSize(sdl, win->maxTrack.x, win->maxTrack.y);
    // The limits may have cut the size asked for: centre what is left, and keep the top left
    // corner on the screen.
    int w, h;
    SDL_GetWindowSize(sdl, &w, &h);
    int cw = std::clamp(w, std::max(1, win->minTrack.x), std::max(1, win->maxTrack.x));
    int ch = std::clamp(h, std::max(1, win->minTrack.y), std::max(1, win->maxTrack.y));
    if (cw != w || ch != h) SDL_SetWindowSize(sdl, cw, ch);
    Rect area = workArea();
    int x = area.left + std::max(0, (area.width() - cw) / 2);
    int y = area.top + std::max(0, (area.height() - ch) / 2);
    SDL_SetWindowPosition(sdl, x, y);
    ensureBack(win, std::max(width, win->maxTrack.x), std::max(height, win->maxTrack.y));
    return win;
}

void showWindow(Window window, bool maximized) {
    if (!alive(window)) return;
    SDL_ShowWindow(window->sdl);
    if (maximized) SDL_MaximizeWindow(window->sdl);
    window->shown = true;
    window->dirty = true;
    if (window->update.empty()) invalidate(window, nullptr, false);
    updateWindow(window);
    presentWindow(window);
}

void destroyWindow(Window window) {
    if (!alive(window)) return;
    window->proc(window, WM_DESTROY, 0, 0);
    if (!alive(window)) return;
    if (g.caret.window == window) g.caret = CaretState{};
    std::erase(g.windows, window);
    std::erase_if(g.queue, [window](const Queued& q) { return q.m.window == window; });
    if (window->texture) SDL_DestroyTexture(window->texture);
    if (window->renderer) SDL_DestroyRenderer(window->renderer);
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

void discardMessages() {
    drainSdl();
    g.queue.clear();
    g.quitPending = false;
    g.keyMod = 0;
    g.swallowText = false;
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
    return {x - left, y - top, x + w + right, y + h + bottom};
}

Point screenSize() {
    if (!initVideo()) return {1024, 768};
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) != 0) return {1024, 768};
    return {r.w, r.h};
}

void overrideWorkArea(const Rect* r) {
    g.workAreaOverride = r ? std::optional<Rect>(*r) : std::nullopt;
}

Rect workArea() {
    if (g.workAreaOverride) return *g.workAreaOverride;
    if (!initVideo()) return {0, 0, 1024, 768};
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return {0, 0, 1024, 768};
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

FrameMetrics frameMetrics() {
    return {};
}

bool isActiveWindow(Window window) {
    return alive(window) && window->focused;
}

// ---------------------------------------------------------------------------------------------

bool peekMessage(Message& out, Window filter) {
    serviceDueSources();
    drainSdl();
    for (auto it = g.queue.begin(); it != g.queue.end(); ++it) {
        if (filter && it->m.window != filter) continue;
        Queued q = *it;
        g.queue.erase(it);
        if (q.keyMessage) g.keyMod = q.mod;
        out = q.m;
        return true;
    }
    if (Window w = paintWaiting(filter)) {
        out = Message{w, WM_PAINT, 0, 0};
        return true;
    }
    if (g.quitPending) {
        g.quitPending = false;
        out = Message{nullptr, WM_QUIT, static_cast<uintptr_t>(g.quitCode), 0};
        return true;
    }
    presentAll();
    return false;
}

void translateMessage(const Message& m) {
    if (m.msg != WM_KEYDOWN) return;
    uint16_t mod = g.keyMod;
    bool ctrl = mod & KMOD_CTRL;
    int vk = static_cast<int>(m.wParam);
    int ch = -1;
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
    if (ch < 0) return;
    // The character comes right after its key-down, ahead of anything else waiting.
    auto at = std::find_if(g.queue.begin(), g.queue.end(),
                           [&](const Queued& q) { return q.m.window == m.window; });
    g.queue.insert(at, Queued{Message{m.window, WM_CHAR, static_cast<uintptr_t>(ch), m.lParam}});
}

intptr_t dispatchMessage(const Message& m) {
    if (!m.window) return 0;
    if (!alive(m.window)) return 0;
    return m.window->proc(m.window, m.msg, m.wParam, m.lParam);
}

void waitMessage() {
    // Work done for a source counts as something having happened: the caller looks again.
    if (msUntilNextDue() == 0) {
        serviceDueSources();
        return;
    }
    drainSdl();
    if (!g.queue.empty() || g.quitPending || paintWaiting(nullptr)) return;
    presentAll();
    if (!g.videoStarted) {
        int t = msUntilNextDue();
        SDL_Delay(static_cast<Uint32>(t < 0 ? 10 : t));
        return;
    }
    int t = msUntilNextDue();
    SDL_WaitEventTimeout(nullptr, t < 0 ? -1 : t);
}

bool postMessage(Window window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    Uint32 type = postedEventType();
    if (type == static_cast<Uint32>(-1)) return false;
    SDL_Event e{};
    e.type = type;
    e.user.windowID = window ? window->id : 0;
    e.user.code = static_cast<Sint32>(msg);
    e.user.data1 = reinterpret_cast<void*>(wParam);
    e.user.data2 = reinterpret_cast<void*>(lParam);
    return SDL_PushEvent(&e) == 1;
}

void postQuitMessage(int exitCode) {
    g.quitPending = true;
    g.quitCode = exitCode;
}

intptr_t sendMessage(Window window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (!alive(window)) return 0;
    return window->proc(window, msg, wParam, lParam);
}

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

// ---------------------------------------------------------------------------------------------

void drawText(Window window, Font font, int x, int y, const uint8_t* bytes, size_t count,
              Rgb foreground, Rgb background) {
    if (!alive(window) || !window->back || count == 0) return;
    FontMetrics fm = fontMetrics(font);
    int cw = fm.averageCharWidth > 0 ? fm.averageCharWidth : 8;
    int ch = fm.height + fm.externalLeading > 0 ? fm.height + fm.externalLeading : 16;
    SDL_Rect run{x, y, cw * static_cast<int>(count), ch};
    SDL_FillRect(window->back, &run, toPixel(background));
    SDL_SetClipRect(window->back, &run);
    for (size_t i = 0; i < count; ++i) {
        SDL_Surface* gs = glyphSurface(font, bytes[i]);
        if (!gs) continue;
        SDL_SetSurfaceColorMod(gs, foreground.r, foreground.g, foreground.b);
        SDL_Rect at{x + cw * static_cast<int>(i), y, gs->w, gs->h};
        SDL_BlitSurface(gs, nullptr, window->back, &at);
    }
    SDL_SetClipRect(window->back, nullptr);
    window->dirty = true;
}

void fillRect(Window window, const Rect& r, Rgb colour) {
    if (!alive(window) || !window->back) return;
    SDL_Rect s = sdlRect(r);
    SDL_FillRect(window->back, &s, toPixel(colour));
    window->dirty = true;
}

void copyPixels(Window window, const Rect& source, Point to) {
    if (!alive(window) || !window->back) return;
    SDL_Surface* b = window->back;
    SDL_Rect all{0, 0, b->w, b->h};
    SDL_Rect src = sdlRect(source), clip;
    if (!SDL_IntersectRect(&src, &all, &clip)) return;
    int dx = to.x + (clip.x - source.left), dy = to.y + (clip.y - source.top);
    int w = std::min(clip.w, b->w - dx), h = std::min(clip.h, b->h - dy);
    if (dx < 0 || dy < 0 || w <= 0 || h <= 0) return;
    auto* px = static_cast<Uint8*>(b->pixels);
    auto row = [&](int i) {
        std::memmove(px + (dy + i) * b->pitch + dx * 4, px + (clip.y + i) * b->pitch + clip.x * 4,
                     static_cast<size_t>(w) * 4);
    };
    if (dy <= clip.y)
        for (int i = 0; i < h; ++i) row(i);
    else
        for (int i = h - 1; i >= 0; --i) row(i);
    window->dirty = true;
}

void invalidate(Window window, const Rect* r, bool erase) {
    if (!alive(window)) return;
    Point c = clientSize(window);
    Rect whole{0, 0, std::max(c.x, 1), std::max(c.y, 1)};
    Rect add = r ? *r : whole;
    add.left = std::max(add.left, 0);
    add.top = std::max(add.top, 0);
    add.right = std::min(add.right, whole.right);
    add.bottom = std::min(add.bottom, whole.bottom);
    if (add.empty()) return;
    window->update = unite(window->update, add);
    window->erase = window->erase || erase;
}

void validate(Window window) {
    if (!alive(window)) return;
    window->update = Rect{};
    window->erase = false;
}

void updateWindow(Window window) {
    if (!alive(window) || window->update.empty() || !window->shown) return;
    window->proc(window, WM_PAINT, 0, 0);
}

Rect beginPaint(Window window) {
    if (!alive(window)) return {};
    Rect r = window->update;
    if (window->erase && window->back) {
        SDL_Rect s = sdlRect(r);
        SDL_FillRect(window->back, &s, 0xFF000000u);
    }
    window->update = Rect{};
    window->erase = false;
    return r;
}

void endPaint(Window window) {
    if (!alive(window)) return;
    window->dirty = true;
    presentWindow(window);
}

void present(Window window) {
    if (!alive(window)) return;
    presentWindow(window);
}

void createCaret(Window window, int width, int height) {
    if (g.caret.window && alive(g.caret.window)) g.caret.window->dirty = true;
    g.caret = CaretState{window, width, height, 0, 0, false};
}

void setCaretPos(int x, int y) {
    g.caret.x = x;
    g.caret.y = y;
    if (g.caret.visible && alive(g.caret.window)) g.caret.window->dirty = true;
}

void showCaret() {
    if (!alive(g.caret.window)) return;
    g.caret.visible = true;
    g.caret.window->dirty = true;
}

void destroyCaret() {
    if (alive(g.caret.window)) g.caret.window->dirty = true;
    g.caret = CaretState{};
}

bool caretVisible() {
    return g.caret.visible && alive(g.caret.window);
}

Point caretPos() {
    return {g.caret.x, g.caret.y};
}

// ---------------------------------------------------------------------------------------------

Rgb Bitmap::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || !pixels) return {};
    uint32_t p = pixels[static_cast<size_t>(y) * width + x];
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
}

namespace {
Bitmap fromBack(Window window, int width, int height, bool withCaret) {
    Bitmap bm;
    bm.width = width;
    bm.height = height;
    bm.pixels = std::make_unique<uint32_t[]>(static_cast<size_t>(width) * height);
    SDL_Surface* b = window->back;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t p = 0;
            if (b && x < b->w && y < b->h)
                p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(b->pixels) + y * b->pitch)[x];
            bm.pixels[static_cast<size_t>(y) * width + x] = p & 0x00FFFFFFu;
        }
    if (withCaret) invertCaretInto(window, bm.pixels.get(), width, width, height, 0, 0);
    return bm;
}
}  // namespace

std::optional<Bitmap> copyClientArea(Window window, int width, int height) {
    if (!alive(window) || width <= 0 || height <= 0) return std::nullopt;
    return fromBack(window, width, height, false);
}

void stretchBitmap(Window window, const Bitmap& bitmap, const Rect& source, const Rect& dest) {
    if (!alive(window) || !window->back || !bitmap.pixels) return;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(bitmap.pixels.get(), bitmap.width, bitmap.height, 32,
                                           bitmap.width * 4, SDL_PIXELFORMAT_RGB888);
    if (!s) return;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_Rect src = sdlRect(source), dst = sdlRect(dest);
    SDL_Rect all{0, 0, bitmap.width, bitmap.height};
    SDL_Rect clip;
    if (SDL_IntersectRect(&src, &all, &clip)) SDL_BlitScaled(s, &src, window->back, &dst);
    SDL_FreeSurface(s);
    window->dirty = true;
}

Bitmap windowImage(Window window) {
    if (!alive(window)) return {};
    Point c = clientSize(window);
    return fromBack(window, c.x, c.y, true);
}

bool saveBitmap(const Bitmap& bitmap, const std::string& bmpPath) {
    if (!bitmap.pixels) return false;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(bitmap.pixels.get(), bitmap.width, bitmap.height, 32,
                                           bitmap.width * 4, SDL_PIXELFORMAT_RGB888);
    if (!s) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_BGR24, 0);
    SDL_FreeSurface(s);
    if (!rgb) return false;
    bool ok = SDL_SaveBMP(rgb, bmpPath.c_str()) == 0;
    SDL_FreeSurface(rgb);
    return ok;
}

std::optional<Bitmap> loadBitmap(const std::string& bmpPath) {
    SDL_Surface* s = SDL_LoadBMP(bmpPath.c_str());
    if (!s) return std::nullopt;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(s);
    if (!c) return std::nullopt;
    Bitmap bm;
    bm.width = c->w;
    bm.height = c->h;
    bm.pixels = std::make_unique<uint32_t[]>(static_cast<size_t>(c->w) * c->h);
    for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x)
            bm.pixels[static_cast<size_t>(y) * c->w + x] =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + y * c->pitch)[x] &
                0x00FFFFFFu;
    SDL_FreeSurface(c);
    return bm;
}

// ---------------------------------------------------------------------------------------------

bool setClipboardText(std::string_view text) {
    if (!initVideo()) return false;
    return SDL_SetClipboardText(cp1252ToUtf8(text).c_str()) == 0;
}

ClipboardText clipboardText() {
    ClipboardText r;
    if (!initVideo()) return r;
    r.opened = true;
    if (!SDL_HasClipboardText()) return r;
    char* t = SDL_GetClipboardText();
    if (t) {
        r.text = utf8ToCp1252(t);
        r.hasText = true;
        SDL_free(t);
    }
    return r;
}

void beep() {
    // A short falling "ding" at 11,025 samples per second, 8 bits.
    static std::vector<uint8_t> image = [] {
        const int rate = 11025, n = rate / 6;
        std::vector<uint8_t> w(44 + n);
        auto put32 = [&](int at, uint32_t v) {
            for (int i = 0; i < 4; ++i) w[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        std::memcpy(&w[0], "RIFF", 4);
        put32(4, static_cast<uint32_t>(36 + n));
        std::memcpy(&w[8], "WAVEfmt ", 8);
        put32(16, 16);
        put32(20, 1 | (1 << 16));
        put32(24, rate);
        put32(28, rate);
        put32(32, 1 | (8 << 16));
        std::memcpy(&w[36], "data", 4);
        put32(40, static_cast<uint32_t>(n));
        for (int i = 0; i < n; ++i) {
            double env = 1.0 - double(i) / n;
            int period = rate / 880;
            int v = (i % period) < period / 2 ? 40 : -40;
            w[44 + i] = static_cast<uint8_t>(128 + int(v * env));
        }
        return w;
    }();
    playSoundOnce(image.data(), image.size());
}

std::string programFileName() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "sonateca";
    return utf8ToCp1252(std::string_view(buf, static_cast<size_t>(n)));
}

void messageBox(std::string_view title, std::string_view text) {
    if (!initVideo()) return;
    SDL_Window* parent = g.windows.empty() ? nullptr : g.windows.front()->sdl;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, cp1252ToUtf8(title).c_str(),
                             cp1252ToUtf8(text).c_str(), parent);
}

}  // namespace platform
