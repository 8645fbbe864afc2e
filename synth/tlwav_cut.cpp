#include <cstring>

#include "synth/tlwav_steps.h"

namespace tlwav {
namespace {

struct CutConstants {
    uint32_t start, step, window;
};

CutConstants cutConstants(uint32_t rate) {
    if (rate == 11025) return {200, 80, 50};
    return {800, 320, 200};
}

// First position of the largest byte in from..from+window (inclusive), counting only bytes
// above 0. A range with nothing above 0 answers its own start, so the walk always advances.
uint32_t peakFrom(const uint8_t* buf, uint32_t n, uint32_t from, uint32_t window) {
    uint32_t peak = from;
    uint8_t best = 0;
    uint32_t last = from + window < n ? from + window : n - 1;
    for (uint32_t p = from; p <= last; ++p) {
        if (buf[p] > best) {
            best = buf[p];
            peak = p;
        }
    }
    return peak;
}

// Keeps the high byte of each little-endian signed sample, made unsigned.
uint32_t sixteenToEight(uint8_t* buf, uint32_t n) {
    n /= 2;
    for (uint32_t i = 0; i < n; ++i) buf[i] = buf[2 * i + 1] ^ 0x80;
    return n;
}

}  // namespace

uint32_t cutPitchPeriods(uint8_t* buf, uint32_t n, uint32_t bits, uint32_t rate) {
    if (bits == 16) n = sixteenToEight(buf, n);
    if (n < 1000) return n;
    const CutConstants c = cutConstants(rate);
    const uint32_t first = peakFrom(buf, n, c.start, c.step + c.window);
    uint32_t read = first;
    uint32_t write = first;
    const uint32_t margin = 2 * (c.step + c.window);
    while (n > margin && read < n - margin) {
        // Keep one peak-to-peak period, drop the one before it.
        uint32_t a = peakFrom(buf, n, read + c.step, c.window);
        uint32_t b = peakFrom(buf, n, a + c.step, c.window);
        std::memmove(buf + write, buf + a, b - a + 1);
        write += b - a + 1;
        read = b;
    }
    // Run on to a quiet byte so the cut does not end in a click.
    while (read < n && (buf[write] > 128 + 20 || buf[write] < 128 - 20)) buf[write++] = buf[read++];
    return write;
}

}  // namespace tlwav
