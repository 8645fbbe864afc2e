// TlCrt: the console settings, read from TELUVA.INI once, when the window is created.
#include <algorithm>
#include <cctype>

#include "console/state.h"
#include "platform/profile/profile.h"

namespace TlCrt::detail {
namespace {
constexpr const char* iniFile = "TELUVA.INI";

std::string setting(const char* section, const char* key, const char* fallback,
                    size_t bufferSize = 81) {
    return platform::profileString(section, key, fallback, iniFile, bufferSize);
}

bool firstLetterS(const std::string& v) {
    return !v.empty() && std::toupper(static_cast<unsigned char>(v[0])) == 'S';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// A character size asked for is kept to what lets the whole grid show in the work area (a
// larger one gives a window no one can see, or none at all) and to a few pixels at least. Zero
// or less keeps its meaning (the face's own size).
int fittedSize(int32_t asked, int workLength, int cells, int least) {
    const int most = std::max(least, workLength / std::max(cells, 1));
    return asked <= 0 ? asked : std::clamp(asked, least, most);
}

bool wholeNumber(std::string_view s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

// Leading blanks, a sign, "$" or "0x" for hexadecimal; stops at the first character that does
// not fit; no digit at all reads as 0.
int32_t lenientInt(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        int d;
        char c = t[i];
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            d = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        else
            break;
        v = v * base + d;
        if (v > 0xFFFFFFFFLL) v &= 0xFFFFFFFFLL;
    }
    return static_cast<int32_t>(negative ? -v : v);
}

void readSettings() {
    state.coloursAllowed = true;
    state.lento = false;
    int background = 0, foreground = 7;
    state.maximize = false;
    platform::Rect work = platform::workArea();

    std::string map = setting("VIDEO", "TABCORES", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
    if (!map.empty()) map += ',';
    for (int i = 0; i < 16; ++i) {
        size_t comma = map.find(',');
        if (comma == std::string::npos) break;
        std::string_view entry = trimmed(std::string_view(map).substr(0, comma));
        state.colourMap[i] = static_cast<uint8_t>(lenientInt(entry));
        if (!wholeNumber(entry)) break;
        map.erase(0, comma + 1);
    }

    if (firstLetterS(setting("VIDEO", "CORESFIXAS", "N"))) state.coloursAllowed = false;
    if (firstLetterS(setting("VIDEO", "LENTO", "N"))) state.lento = true;
    if (std::string v = setting("VIDEO", "CORFUNDO", "0"); !v.empty()) background = lenientInt(v);
    if (std::string v = setting("VIDEO", "CORLETRA", "15"); !v.empty()) foreground = lenientInt(v);
    // Kept to a byte, in unsigned arithmetic: any value the file holds wraps as the byte does.
    textAttr = static_cast<uint8_t>(static_cast<uint32_t>(background) * 16u +
                                    static_cast<uint32_t>(foreground));

    state.brailleMode = 0;
    if (std::string v = setting("BRAILLE", "MODO", "0"); !v.empty())
        state.brailleMode = static_cast<unsigned char>(v[0]) & 3;

    state.magnifierFactor = 2;
    if (std::string v = setting("VIDEO", "AMPLIF", "2", 2); !v.empty())
        state.magnifierFactor = static_cast<unsigned char>(v[0]) & 7;

    state.fontFace = setting("VIDEO", "FONTE", "Lucida Console");
    std::string width = setting("VIDEO", "LARGURALETRA", "");
    std::string height = setting("VIDEO", "ALTURALETRA", "");
    state.fontWidth = width.empty() ? static_cast<int>(work.width() / 1024.0 * 13)
                                    : fittedSize(lenientInt(width), work.width(), screenColumns, 4);
    state.fontHeight = height.empty()
                           ? static_cast<int>(work.height() / 734.0 * 28)
                           : fittedSize(lenientInt(height), work.height(), screenRows, 8);
    state.maximize = !firstLetterS(setting("VIDEO", "CANTOTELA", "SIM"));

    state.font = platform::createFont(state.fontFace, state.fontHeight, state.fontWidth);
    state.ownFont = state.font != nullptr;
    if (!state.font) state.font = platform::systemFixedFont();
}

}  // namespace TlCrt::detail
