// Fonts: fontconfig finds the face (monospace preferred), SDL_ttf renders it at the character
// height and average width asked for, like CreateFont with positive height and width.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/window/codepage.h"
#include "platform/window/font_internal.h"
#include "platform/window/window.h"

namespace platform {
namespace {
struct FontGlobals {
    Font systemFixed = nullptr;
    bool ttfStarted = false;
};
FontGlobals fonts;

constexpr int kMostCellPixels = 1000;

bool startTtf() {
    if (!fonts.ttfStarted) fonts.ttfStarted = TTF_Init() == 0;
    return fonts.ttfStarted;
}

// The file of the best face for the name: with spacing=mono a missing "Lucida Console" falls
// back to a monospace face and not to a proportional one.
bool findFace(std::string_view face, std::string& file, int& index) {
    if (!FcInit()) return false;
    FcPattern* pat = FcPatternCreate();
    std::string name = cp1252ToUtf8(face);
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pat, FC_SPACING, FC_MONO);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return false;
    FcChar8* path = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    }
    FcPatternDestroy(match);
    return ok;
}

int advanceOf(TTF_Font* f, char32_t c) {
    int minx, maxx, miny, maxy, advance = 0;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) != 0)
        return 0;
    return advance;
}

// Pixel size at 1 point = dpi / 72; the dpi pair is searched so that the cell comes out at the
// asked height and width.
void fitSize(TTF_Font* f, int height, int width) {
    int vdpi = 72 * height, hdpi = 72 * height;
    TTF_SetFontSizeDPI(f, 1, hdpi, vdpi);
    int h = TTF_FontHeight(f);
    if (h > 0) vdpi = static_cast<int>(std::lround(double(vdpi) * height / h));
    TTF_SetFontSizeDPI(f, 1, hdpi, vdpi);
    for (int step = 0; step < 200 && (h = TTF_FontHeight(f)) != height; ++step) {
        vdpi += (h > height) ? -4 : 4;
        TTF_SetFontSizeDPI(f, 1, hdpi, vdpi);
    }
    // Step back down to the smallest size that still gives the height.
    while (TTF_FontHeight(f) == height) {
        TTF_SetFontSizeDPI(f, 1, hdpi, vdpi - 1);
        if (TTF_FontHeight(f) != height) break;
        --vdpi;
    }
    TTF_SetFontSizeDPI(f, 1, hdpi, vdpi);
    if (width <= 0) {
        hdpi = vdpi;
        TTF_SetFontSizeDPI(f, 1, hdpi, vdpi);
        return;
    }
    hdpi = vdpi;
    TTF_SetFontSizeDPI(f, 1, hdpi, vdpi);
    int a = advanceOf(f, 'x');
    if (a > 0) hdpi = static_cast<int>(std::lround(double(hdpi) * width / a));
    TTF_SetFontSizeDPI(f, 1, hdpi, vdpi);
    for (int step = 0; step < 400 && (a = advanceOf(f, 'x')) != width && a > 0; ++step) {
        hdpi += (a > width) ? -4 : 4;
        if (hdpi < 8) break;
        TTF_SetFontSizeDPI(f, 1, hdpi, vdpi);
    }
    // Centre within the range of dpi that gives the width, for the best looking glyphs.
    int lo = hdpi, hi = hdpi;
    while (lo > 8) {
        TTF_SetFontSizeDPI(f, 1, lo - 1, vdpi);
        if (advanceOf(f, 'x') != width) break;
        --lo;
    }
    while (hi < hdpi * 2) {
        TTF_SetFontSizeDPI(f, 1, hi + 1, vdpi);
        if (advanceOf(f, 'x') != width) break;
        ++hi;
    }
    TTF_SetFontSizeDPI(f, 1, (lo + hi) / 2, vdpi);
    if (advanceOf(f, 'x') != width) TTF_SetFontSizeDPI(f, 1, hdpi, vdpi);
}
}  // namespace

Font createFont(std::string_view face, int height, int width) {
    if (!startTtf()) return nullptr;
    if (height <= 0) height = 16;
    // Far beyond any screen; it keeps the dpi arithmetic below inside its integers.
    height = std::min(height, kMostCellPixels);
    width = std::min(width, kMostCellPixels);
    std::string file;
    int index = 0;
    if (!findFace(face, file, index)) return nullptr;
    TTF_Font* f = TTF_OpenFontIndexDPI(file.c_str(), 1, index, 72 * height, 72 * height);
    if (!f) return nullptr;
    fitSize(f, height, width);
    auto* font = new FontState;
    font->ttf = f;
    font->file = file;
    font->metrics.height = TTF_FontHeight(f);
    font->metrics.ascent = TTF_FontAscent(f);
    font->metrics.externalLeading = std::max(0, TTF_FontLineSkip(f) - TTF_FontHeight(f));
    font->metrics.averageCharWidth = advanceOf(f, 'x');
    if (font->metrics.averageCharWidth <= 0) font->metrics.averageCharWidth = width > 0 ? width : 8;
    font->metrics.overhang = 0;
    return font;
}

void deleteFont(Font font) {
    if (!font || font == fonts.systemFixed) return;
    for (SDL_Surface*& s : font->glyphs) {
        if (s) SDL_FreeSurface(s);
        s = nullptr;
    }
    if (font->ttf) TTF_CloseFont(font->ttf);
    delete font;
}

Font systemFixedFont() {
    if (!fonts.systemFixed) fonts.systemFixed = createFont("monospace", 16, 8);
    return fonts.systemFixed;
}

FontMetrics fontMetrics(Font font) {
    return font ? font->metrics : FontMetrics{};
}

std::string fontFile(Font font) {
    return font ? font->file : std::string();
}

SDL_Surface* glyphSurface(Font font, uint8_t byte) {
    if (!font || !font->ttf || byte < 0x21) return nullptr;
    if (font->rendered[byte]) return font->glyphs[byte];
    font->rendered[byte] = true;
    char32_t c = cp1252ToUnicode(byte);
    if (!TTF_GlyphIsProvided32(font->ttf, static_cast<Uint32>(c))) return nullptr;
    SDL_Surface* s =
        TTF_RenderGlyph32_Blended(font->ttf, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (conv) SDL_SetSurfaceBlendMode(conv, SDL_BLENDMODE_BLEND);
    font->glyphs[byte] = conv;
    return conv;
}

}  // namespace platform
