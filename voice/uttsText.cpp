/*
 * Case mapping, trimming, UTF-8 to Windows-1252 transcoding and character classes for single
 * bytes, plus a line reader for text files. The class table is built on the first call to is(). It
 * transcodes UTF-8 literals through cp() and ORs a class bit into the entry of every resulting
 * byte, so one byte can belong to several classes.
 */
#include "voice/uttsText.h"

#include "platform/window/codepage.h"

namespace uttsText {

char upper(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Lowercase letters sit 32 above their capitals, so subtracting 32 maps them. For example, 'b'
    // (0x62) becomes 'B' (0x42); 0xF7 and bytes outside both ranges come back unchanged.
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
    return c;
}

char lower(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
    // This is the inverse of upper(): bytes 0xC0 to 0xDE, except 0xD7, move up by 32.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32);
    return c;
}

std::string upper(std::string s) {
    for (char& c : s) c = upper(c);
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = lower(c);
    return s;
}

std::string trim(std::string_view s) {
    // Every byte at or below the blank, controls included, is cut from both ends; an all-blank
    // input leaves a equal to b and yields an empty string.
    std::size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return std::string(s.substr(a, b - a));
}

std::string cp(std::string_view utf8) {
    return platform::utf8ToCp1252(utf8);
}

namespace {

struct Classes {
    // Holds one bit per Class for each byte value; 0 means the byte is in no class.
    unsigned bits[256] = {};
    void add(std::string_view utf8, unsigned k) {
        // Literals are transcoded first, so single Windows-1252 bytes are marked, never the bytes
        // of UTF-8 sequences.
        for (char c : cp(utf8)) bits[static_cast<unsigned char>(c)] |= k;
    }
    Classes() {
        const char* az = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        add(az, kLetter);
        add("ÀÁÂÃÇÉÊÌÍÑÓÔÕÙÚÜàáâãçéêìíñóôõùúü", kLetter);
        add("BCDFGHJKLMNPQRSTVWXYZbcdfghjklmnpqrstvwxyzÇÑçñ", kConsonant);
        add(" !(),.:;?", kKeptPunct);
        add("AEIOUaeiouÀÁÂÃÉÊÌÍÓÔÕÙÚÜàáâãéêìíóôõùúü", kVowel);
        add("AOaoÁÂÓÔáâóô", kBackVowel);
        add("EIeiÉÍéí", kFrontVowel);
        add("LRlr", kLR);
        add("LMNRZlmnrz", kLMNRZ);
        add("NRSnrs", kNRS);
    }
};

}  // namespace

bool is(char c, unsigned classes) {
    // Built once, on the first call, as a function-local static.
    static const Classes table;
    return (table.bits[static_cast<unsigned char>(c)] & classes) != 0;
}

bool readLine(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') line += static_cast<char>(c);
    // Drops the CR of a CR LF ending.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An empty line in the middle returns true with an empty string; only EOF with nothing read
    // returns false.
    return c != EOF || !line.empty();
}

}  // namespace uttsText
