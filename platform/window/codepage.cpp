/*
 * Converts text between Windows-1252 bytes and Unicode code points or UTF-8. Only bytes 0x80..0x9F
 * go through the table; every other byte equals its code point. unicodeToCp1252 inverts the table
 * by a linear search and answers 0 for "no byte". utf8ToCp1252 decodes each UTF-8 sequence and
 * passes the code point through unicodeToCp1252, while cp1252ToUtf8 maps each byte up and encodes
 * it with appendUtf8.
 */
#include "platform/window/codepage.h"

#include <cstdint>

namespace platform {
namespace {
// 0x80..0x9F of Windows-1252; the five undefined bytes map to themselves.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Encodes one code point in one to four bytes by its size; for example 0xE9 gives 0xC0|3 = 0xC3,
// then 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

char32_t cp1252ToUnicode(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80];
    return c;
}

unsigned char unicodeToCp1252(char32_t c) {
    // Below 0x80 and from 0xA0 to 0xFF the code point is already the byte, so only the table range
    // needs the search.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

std::string utf8ToCp1252(std::string_view s) {
    std::string out;
    // Each pass of the loop consumes at least one input byte and appends exactly one output byte,
    // so the input size is an upper bound.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t c;
        int extra;
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or a lead byte of 0xF8 or above costs one '?', and
            // decoding goes on at the next byte.
            out += '?';
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
        }
        if (!ok) {
            out += '?';
            // Resumes at the byte that broke the sequence, so it is read again as a new lead: "C3
            // 41" gives '?' and then 'A'.
            i = j;
            continue;
        }
        i = j;
        unsigned char w = unicodeToCp1252(c);
        // A 0 from unicodeToCp1252 means "no byte" unless the code point really was NUL, which is
        // kept as NUL.
        out += (w || c == 0) ? static_cast<char>(w) : '?';
    }
    return out;
}

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) appendUtf8(out, cp1252ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace platform
