// Windows-1252 <-> UTF-8 for names and text, and the code page's case rules.
#include <algorithm>
#include <cstdint>

#include "platform/files/files.h"
#include "platform/files/files_internal.h"

namespace platform::files {
namespace {

// Code points of 0x80 to 0x9F; the five unassigned bytes map to the C1 controls of the same value,
// as the system's own conversion does, so that every byte has a form and back.
constexpr char32_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t toCodePoint(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b;
}

// The byte of a code point, or -1 when the code page has none.
int fromCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (high[i] == cp) return 0x80 + i;
    return -1;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is not valid UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
size_t decodeOne(const std::string& s, size_t i, char32_t& cp) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    size_t len = c < 0x80             ? 1
                 : (c & 0xE0) == 0xC0 ? 2
                 : (c & 0xF0) == 0xE0 ? 3
                 : (c & 0xF8) == 0xF0 ? 4
                                      : 0;
    if (len == 0 || i + len > s.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static constexpr char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Walks a UTF-8 string: onChar(byte or -1) for each valid character, onBad(byte) for each byte
// that is not part of one.
template <typename Char, typename Bad>
void walkUtf8(const std::string& s, Char onChar, Bad onBad) {
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        size_t len = decodeOne(s, i, cp);
        if (len == 0) {
            onBad(static_cast<unsigned char>(s[i]));
            ++i;
        } else {
            onChar(fromCodePoint(cp));
            i += len;
        }
    }
}

}  // namespace

bool isUtf8(const std::string& bytes) {
    bool valid = true;
    walkUtf8(
        bytes, [](int) {}, [&](unsigned char) { valid = false; });
    return valid;
}

std::string textToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) appendUtf8(out, toCodePoint(c));
    return out;
}

std::string textFromUtf8(const std::string& utf8) {
    std::string out;
    walkUtf8(
        utf8, [&](int b) { out += b < 0 ? '?' : static_cast<char>(b); },
        [&](unsigned char) { out += '?'; });
    return out;
}

namespace detail {

bool exactFromUtf8(const std::string& utf8, std::string& text) {
    // Most names are plain ASCII, the same in both: a folder of thousands is read at a time.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) {
        text = utf8;
        return true;
    }
    bool exact = true;
    text.clear();
    walkUtf8(
        utf8,
        [&](int b) {
            if (b < 0) exact = false;
            text += static_cast<char>(b);
        },
        [&](unsigned char) { exact = false; });
    return exact;
}

std::string readableFromUtf8(const std::string& utf8) {
    std::string out;
    walkUtf8(
        utf8, [&](int b) { out += b < 0 ? '_' : static_cast<char>(b); },
        [&](unsigned char c) { out += static_cast<char>(c); });
    return out;
}

unsigned char upperCase(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    switch (c) {
        case 0x9A:
            return 0x8A;  // š
        case 0x9C:
            return 0x8C;  // œ
        case 0x9E:
            return 0x8E;  // ž
        case 0xFF:
            return 0x9F;  // ÿ
        default:
            return c;
    }
}

std::string upperCase(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(upperCase(static_cast<unsigned char>(c)));
    return out;
}

bool sameNameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && upperCase(a) == upperCase(b);
}

}  // namespace detail
}  // namespace platform::files
