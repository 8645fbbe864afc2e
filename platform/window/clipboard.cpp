// The clipboard, in Windows-1252 for the program and UTF-8 for the desktop.
#include <SDL.h>

#include "platform/window/codepage.h"
#include "platform/window/window_internal.h"

namespace platform {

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
}  // namespace platform
