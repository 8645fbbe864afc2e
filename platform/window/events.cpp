// Events and the message pumps: SDL events become queued messages; peek, wait, post, send.
#include <SDL.h>

#include <algorithm>
#include <mutex>

#include "platform/pump/pump_sources.h"
#include "platform/window/codepage.h"
#include "platform/window/window_internal.h"

namespace platform {
using namespace window_detail;

namespace {
// Registered once; the value is read from any thread by postMessage.
std::once_flag postedOnce;
Uint32 postedType = static_cast<Uint32>(-1);
}  // namespace

namespace window_detail {
Uint32 postedEventType() {
    std::call_once(postedOnce, [] { postedType = SDL_RegisterEvents(1); });
    return postedType;
}
}  // namespace window_detail

namespace {
// Keys that reach a video's window belong to the program's first window.
bool isVideoWindow(Uint32 id) {
    return std::find(g.videoWindows.begin(), g.videoWindows.end(), id) != g.videoWindows.end();
}

void enqueue(Window w, uint32_t msg, uintptr_t wp, intptr_t lp, bool key = false,
             uint16_t mod = 0) {
    g.queue.push_back(Queued{Message{w, msg, wp, lp}, key, mod});
}

void clampSize(Window win) {
    int w, h;
    SDL_GetWindowSize(win->sdl, &w, &h);
    if (!askTrackSizes(win)) return;
    int cw = std::clamp(w, std::max(1, win->minTrack.x), std::max(1, win->maxTrack.x));
    int ch = std::clamp(h, std::max(1, win->minTrack.y), std::max(1, win->maxTrack.y));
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
            // A video's window closed from its frame goes out of sight; the sound plays on and
            // the player's keys stay as they were.
            if (!w && e.window.event == SDL_WINDOWEVENT_CLOSE && isVideoWindow(e.window.windowID))
                SDL_HideWindow(SDL_GetWindowFromID(e.window.windowID));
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
            if (!w && (g.windows.size() == 1 || isVideoWindow(e.key.windowID)) &&
                !g.windows.empty())
                w = g.windows.front();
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
            if (!w && (g.windows.size() == 1 || isVideoWindow(e.text.windowID)) &&
                !g.windows.empty())
                w = g.windows.front();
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

// A key's answer is heard before the screen shows the key. Showing the screen waits for the X
// server to take the picture (a round trip), which took up to 140 ms on a busy display, and the
// echo of the key waited behind it. So for a short while after a key, the screen is brought up
// to date only when the program waits for something (by then the answer is queued on the sound
// device, which plays it whatever the X server does).
constexpr Uint64 kAnswerFirstMs = 100;

void holdPresentsForAnswer(const Queued& q) {
    const bool key = q.keyMessage && (q.m.msg == WM_KEYDOWN || q.m.msg == WM_SYSKEYDOWN);
    if (key || q.m.msg == WM_CHAR) g.presentsHeldUntil = SDL_GetTicks64() + kAnswerFirstMs;
}

void presentUnlessHeld() {
    if (!presentsHeld()) presentAll();
}

Window paintWaiting(Window filter) {
    for (Window w : g.windows)
        if ((!filter || w == filter) && !w->update.empty() && w->shown) return w;
    return nullptr;
}
}  // namespace

namespace window_detail {
bool presentsHeld() {
    return SDL_GetTicks64() < g.presentsHeldUntil;
}

void drainSdl() {
    if (!g.videoStarted) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) translateEvent(e);
}
}  // namespace window_detail

void discardMessages() {
    drainSdl();
    g.queue.clear();
    g.quitPending = false;
    g.keyMod = 0;
    g.swallowText = false;
}

bool peekMessage(Message& out, Window filter) {
    serviceDueSources();
    drainSdl();
    for (auto it = g.queue.begin(); it != g.queue.end(); ++it) {
        if (filter && it->m.window != filter) continue;
        Queued q = *it;
        g.queue.erase(it);
        if (q.keyMessage) g.keyMod = q.mod;
        holdPresentsForAnswer(q);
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
    presentUnlessHeld();
    return false;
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
    g.presentsHeldUntil = 0;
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
}  // namespace platform
