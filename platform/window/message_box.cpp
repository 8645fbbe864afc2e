// Alerts: the message box and the beep.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/waveout/tone.h"
#include "platform/window/codepage.h"
#include "platform/window/window_internal.h"

namespace platform {
using namespace window_detail;

void beep() {
    // A short falling "ding" at 11,025 samples per second, 8 bits.
    static std::vector<uint8_t> image = [] {
        // The sound is n = 11025 / 6 = 1837 one-byte samples, about a sixth of a second, after a
        // 44-byte header.
        const int rate = 11025, n = rate / 6;
        std::vector<uint8_t> w(44 + n);
        auto put32 = [&](int at, uint32_t v) {
            for (int i = 0; i < 4; ++i) w[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        std::memcpy(&w[0], "RIFF", 4);
        // The RIFF size counts everything after its first 8 bytes: 44 + n - 8 = 36 + n.
        put32(4, static_cast<uint32_t>(36 + n));
        std::memcpy(&w[8], "WAVEfmt ", 8);
        put32(16, 16);
        // PCM, one channel. With one byte per sample, the byte rate equals the sample rate and
        // each block is 1 byte of 8 bits.
        put32(20, 1 | (1 << 16));
        put32(24, rate);
        put32(28, rate);
        put32(32, 1 | (8 << 16));
        std::memcpy(&w[36], "data", 4);
        put32(40, static_cast<uint32_t>(n));
        for (int i = 0; i < n; ++i) {
            double env = 1.0 - double(i) / n;
            int period = rate / 880;
            // period = 11025 / 880 = 12 samples: a square wave, 6 samples high then 6 low. Around
            // the 8-bit midpoint of 128 it starts at 168 and 88, then shrinks linearly to 128.
            int v = (i % period) < period / 2 ? 40 : -40;
            w[44 + i] = static_cast<uint8_t>(128 + int(v * env));
        }
        return w;
    }();
    // The image is built once, on the first call, and reused by every later beep.
    playSoundOnce(image.data(), image.size());
}

void messageBox(std::string_view title, std::string_view text) {
    if (!initVideo()) return;
    // The box is tied to the first window when one exists, and has no parent otherwise.
    SDL_Window* parent = g.windows.empty() ? nullptr : g.windows.front()->sdl;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, cp1252ToUtf8(title).c_str(),
                             cp1252ToUtf8(text).c_str(), parent);
}
}  // namespace platform
