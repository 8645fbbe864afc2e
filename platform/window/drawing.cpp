// Drawing into a window's off-screen surface, painting, presenting, the caret and bitmaps.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/window/font_internal.h"
#include "platform/window/window_internal.h"

namespace platform {
using namespace window_detail;

namespace {
// Opaque ARGB8888, the format of every back surface ensureBack creates.
Uint32 toPixel(Rgb c) {
    return 0xFF000000u | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
}

// Rect holds edges while SDL_Rect holds an origin and a size, taken from width() and height().
SDL_Rect sdlRect(const Rect& r) {
    return SDL_Rect{r.left, r.top, r.width(), r.height()};
}
}  // namespace

namespace window_detail {
// The bounding box of both; an empty side is ignored, so uniting with Rect{} returns the other
// rect unchanged.
Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Grows the drawing surface (keeping its pixels) so that it covers w x h.
void ensureBack(Window win, int w, int h) {
    // The surface only grows: a smaller window keeps the larger surface and its pixels.
    if (win->back && win->back->w >= w && win->back->h >= h) return;
    // Each side keeps the larger of old and asked; 800x600 asked for 640x700 becomes 800x700.
    int nw = std::max(w, win->back ? win->back->w : 1);
    int nh = std::max(h, win->back ? win->back->h : 1);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_ARGB8888);
    // On failure the old surface stays in place.
    if (!s) return;
    // The new area starts opaque black; the old pixels are then copied in at the origin.
    SDL_FillRect(s, nullptr, 0xFF000000u);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // copied as it is, never blended
    if (win->back) {
        SDL_BlitSurface(win->back, nullptr, s, nullptr);
        SDL_FreeSurface(win->back);
    }
    win->back = s;
    win->dirty = true;
}

// The buffer's top-left pixel is window point (ox, oy), and w and h are exclusive right and bottom
// limits in window coordinates, not sizes. XOR flips only the colour bits, so inverting twice
// restores the pixel.
void invertCaretInto(Window win, Uint32* pixels, int pitchPixels, int w, int h, int ox, int oy) {
    const CaretState& c = g.caret;
    if (c.window != win || !c.visible) return;
    for (int y = std::max(0, c.y); y < std::min(h, c.y + c.height); ++y)
        for (int x = std::max(0, c.x); x < std::min(w, c.x + c.width); ++x)
            pixels[(y - oy) * pitchPixels + (x - ox)] ^= 0x00FFFFFFu;
}

// The drawing surface goes straight into the window's own pixels (shared with the X server):
// no renderer, so no third copy of the window.
void presentWindow(Window win) {
    // A hidden window keeps its dirty flag and is shown on a later call once it is visible.
    if (!win->dirty || !win->shown || !win->back) return;
    SDL_Surface* screen = SDL_GetWindowSurface(win->sdl);
    if (!screen) return;
    win->dirty = false;
    SDL_Rect shown{0, 0, std::min(screen->w, win->back->w), std::min(screen->h, win->back->h)};
    // When the screen is larger than the back surface, the uncovered strip is cleared to black.
    if (shown.w < screen->w || shown.h < screen->h)
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_Rect to = shown;
    SDL_BlitSurface(win->back, &shown, screen, &to);
    const CaretState& c = g.caret;
    // The caret is inverted on a copy of the pixels under it and blitted over the screen, so the
    // back surface itself never holds the caret.
    SDL_Rect r{c.x, c.y, c.width, c.height};
    SDL_Rect clip;
    if (c.window == win && c.visible && c.width > 0 && c.height > 0 &&
        SDL_IntersectRect(&r, &shown, &clip)) {
        std::vector<Uint32> px(static_cast<size_t>(clip.w) * clip.h);
        for (int y = 0; y < clip.h; ++y)
            std::memcpy(&px[static_cast<size_t>(y) * clip.w],
                        static_cast<Uint8*>(win->back->pixels) + (clip.y + y) * win->back->pitch +
                            clip.x * 4,
                        static_cast<size_t>(clip.w) * 4);
        // The limits are clip's right and bottom edges because the copy starts at (clip.x,
        // clip.y).
        invertCaretInto(win, px.data(), clip.w, clip.x + clip.w, clip.y + clip.h, clip.x, clip.y);
        if (SDL_Surface* caret = SDL_CreateRGBSurfaceWithFormatFrom(
                px.data(), clip.w, clip.h, 32, clip.w * 4, SDL_PIXELFORMAT_ARGB8888)) {
            SDL_SetSurfaceBlendMode(caret, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(caret, nullptr, screen, &clip);
            SDL_FreeSurface(caret);
        }
    }
    SDL_UpdateWindowSurface(win->sdl);
}

void presentAll() {
    for (Window w : g.windows) presentWindow(w);
}
}  // namespace window_detail

// Every byte takes one fixed cell of the average width (8 when unknown) and the height plus
// external leading (16 when unknown); the background of the whole run is filled first, and the
// clip keeps wider glyphs inside it.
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
        // glyphSurface gives nothing for bytes below 0x21 or glyphs the face lacks, so those cells
        // show only background.
        if (!gs) continue;
        // Glyphs are rendered white, so the colour modulation gives them the foreground colour.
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
    // The destination moves by as much as clipping moved the source origin: a source left of -5
    // copied to x 10 clips to x 0 and lands at 15.
    int dx = to.x + (clip.x - source.left), dy = to.y + (clip.y - source.top);
    int w = std::min(clip.w, b->w - dx), h = std::min(clip.h, b->h - dy);
    // A destination off the top or left edge cancels the copy rather than clipping it.
    if (dx < 0 || dy < 0 || w <= 0 || h <= 0) return;
    auto* px = static_cast<Uint8*>(b->pixels);
    auto row = [&](int i) {
        std::memmove(px + (dy + i) * b->pitch + dx * 4, px + (clip.y + i) * b->pitch + clip.x * 4,
                     static_cast<size_t>(w) * 4);
    };
    // Moving up, rows go top to bottom, otherwise bottom to top, so no source row is overwritten
    // before it is read; memmove covers overlap within one row.
    if (dy <= clip.y)
        for (int i = 0; i < h; ++i) row(i);
    else
        for (int i = h - 1; i >= 0; --i) row(i);
    window->dirty = true;
}

// A null rect means the whole client area; the area counts as at least 1x1. Requests pile up into
// one bounding rect, and erase stays set until beginPaint or validate clears it.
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
    // The window procedure runs at once, not through the queue.
    window->proc(window, WM_PAINT, 0, 0);
}

// Hands back the update rect and clears it, so a second call returns an empty rect; with erase
// set, that rect is first filled black.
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
    // While presents are held after a key, the window stays dirty and is shown later by presentAll
    // from the message pumps.
    if (!presentsHeld()) presentWindow(window);
}

void present(Window window) {
    if (!alive(window)) return;
    presentWindow(window);
}

void createCaret(Window window, int width, int height) {
    // The old caret's window is marked dirty so its inverted cell is gone on the next present; the
    // new caret starts hidden at 0,0.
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

Rgb Bitmap::at(int x, int y) const {
    // Outside the bitmap, or with no pixels, the answer is a default Rgb; pixels hold 0x00RRGGBB.
    if (x < 0 || y < 0 || x >= width || y >= height || !pixels) return {};
    uint32_t p = pixels[static_cast<size_t>(y) * width + x];
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
}

namespace {
// Pixels beyond the back surface, or all of them when there is none, come out black; the alpha
// byte is dropped.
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
    // The caret is baked into the image here, unlike presentWindow, which leaves the back surface
    // untouched.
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
    // The surface borrows the bitmap's pixels, so it is freed before the bitmap can go.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(bitmap.pixels.get(), bitmap.width, bitmap.height, 32,
                                           bitmap.width * 4, SDL_PIXELFORMAT_RGB888);
    if (!s) return;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_Rect src = sdlRect(source), dst = sdlRect(dest);
    SDL_Rect all{0, 0, bitmap.width, bitmap.height};
    SDL_Rect clip;
    // Scaling happens only when the source rect overlaps the bitmap, yet the window is marked
    // dirty either way.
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
    // Saved as 24-bit pixels, without the unused top byte.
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
    // Whatever layout the file has is converted to RGB888, and the top byte is masked off to match
    // the 0x00RRGGBB layout Bitmap::at reads.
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
}  // namespace platform
