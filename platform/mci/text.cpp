/*
 * Converts between Windows-1252 and UTF-8 one character at a time: bytes 0x80..0x9F go through the
 * 32-entry table and other bytes map straight to code points, while UTF-8 is decoded leniently and
 * anything without a byte becomes '?'.
 */
#include "platform/mci/text.h"

#include <cstdint>

namespace platform::mci_detail {
namespace {

// Code points of the bytes 0x80..0x9F; 0 where the code page leaves a hole.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t toUnicode(unsigned char c) {
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0) return kHigh[c - 0x80];
    return c;
}

unsigned char toByte(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == u) return static_cast<unsigned char>(0x80 + i);
    return '?';
}

void appendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        // Two bytes cover 0x80..0x7FF: 0xE9 gives 0xC0|3 = 0xC3 and then 0x80|0x29 = 0xA9. Every
        // code point toUnicode yields fits in three bytes.
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

}  // namespace

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    for (char c : text) appendUtf8(out, toUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte sets how many continuation bytes follow and keeps only its payload bits.
        // For C3 A9, 0xC3 keeps 0x03, and the next byte makes (3 << 6) | 0x29 = 0xE9.
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t u = extra == 0 ? b : b & (0x3F >> extra);
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra) && i + j < utf8.size(); ++j)
            u = (u << 6) | (static_cast<unsigned char>(utf8[i + j]) & 0x3F);
        // A lone byte 0x80..0xBF has no lead and becomes '?'. A decoded point above 0xFF that is
        // not in the table also becomes '?', and every four-byte sequence decodes to such a point.
        out += static_cast<char>(b >= 0x80 && extra == 0 ? '?' : toByte(u));
        i += j;
    }
    return out;
}

}  // namespace platform::mci_detail
