// Inside the window layer: what a font handle holds.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <string>

#include "platform/window/window.h"

namespace platform {

struct FontState {
    TTF_Font* ttf = nullptr;
    std::string file;
    FontMetrics metrics;
    // One white glyph per Windows-1252 byte, tinted when drawn.
    std::array<SDL_Surface*, 256> glyphs{};
    std::array<bool, 256> rendered{};
};

// The cached glyph of the byte, or null for blanks and glyphs the face lacks.
SDL_Surface* glyphSurface(Font font, uint8_t byte);

}  // namespace platform
