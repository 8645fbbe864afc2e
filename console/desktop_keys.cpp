// TlCrt: second keys for the commands that desktops take for themselves. X servers and desktops
// keep Ctrl+Alt+F1..F12 (console switching), so the screen review and the braille keyboard also
// answer to keys no common desktop takes, set in section TECLAS of TELUVA.INI.
#include <cctype>
#include <string>

#include "console/state.h"
#include "platform/profile/profile.h"

namespace TlCrt {
using detail::state;

namespace detail {
namespace {

// Uppercases the text, then peels each "MOD+" prefix while something follows the plus, then reads
// the key. "ctrl+alt+r" gives Ctrl, Alt and 'R'. "Ctrl++" keeps "+" as the key and falls back. An
// unknown modifier, a key that is not one letter, one digit or F1..F12, or a key with neither Ctrl
// nor Alt returns fallback.
SecondKey parseOr(const std::string& text, SecondKey fallback) {
    SecondKey key;
    std::string rest = text;
    for (char& c : rest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t plus;
    while ((plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size()) {
        const std::string modifier = rest.substr(0, plus);
        if (modifier == "CTRL" || modifier == "CONTROL")
            key.ctrl = true;
        else if (modifier == "SHIFT")
            key.shift = true;
        else if (modifier == "ALT")
            key.alt = true;
        else
            return fallback;
        rest.erase(0, plus + 1);
    }
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        key.vk = rest[0];
    } else if (rest.size() >= 2 && rest[0] == 'F') {
        // atoi reads "F1X" as 1, so the digit check is what rejects it; "F13" fails the range.
        const int n = std::atoi(rest.c_str() + 1);
        if (n < 1 || n > 12 || rest.find_first_not_of("0123456789", 1) != std::string::npos)
            return fallback;
        key.vk = platform::VK_F1 + n - 1;
    } else {
        return fallback;
    }
    // A plain key or Shift with a key is typing, not a command.
    if (!key.ctrl && !key.alt) return fallback;
    return key;
}

// A missing or empty entry in section TECLAS keeps the fallback.
SecondKey setting(const char* name, SecondKey fallback) {
    const std::string text = platform::profileString("TECLAS", name, "", "TELUVA.INI");
    return text.empty() ? fallback : parseOr(text, fallback);
}

}  // namespace

// Text that is rejected gives a default-constructed SecondKey.
SecondKey parseSecondKey(const std::string& text) {
    return parseOr(text, SecondKey{});
}

// Each key starts from the SecondKeys default and is replaced only by an entry that parses.
void readSecondKeys() {
    const SecondKeys defaults;
    state.secondKeys.review = setting("REVISAO", defaults.review);
    state.secondKeys.brailleNext = setting("BRAILLE", defaults.brailleNext);
    state.secondKeys.brailleOff = setting("SEMBRAILLE", defaults.brailleOff);
}

// The modifiers must match exactly: a key set as Ctrl+Alt+R does not answer while Shift is also
// held. A vk of 0 matches nothing.
bool isSecondKey(const SecondKey& key, int vk) {
    return key.vk != 0 && key.vk == vk && key.ctrl == platform::keyHeld(platform::VK_CONTROL) &&
           key.shift == platform::keyHeld(platform::VK_SHIFT) &&
           key.alt == platform::keyHeld(platform::VK_MENU);
}

// The modifiers come in a fixed order, then "F" with its number for function keys, otherwise the
// key's own character; for example "Ctrl+Alt+F5".
std::string keyName(const SecondKey& key) {
    std::string name;
    if (key.ctrl) name += "Ctrl+";
    if (key.shift) name += "Shift+";
    if (key.alt) name += "Alt+";
    if (key.vk >= platform::VK_F1 && key.vk <= platform::VK_F12)
        name += "F" + std::to_string(key.vk - platform::VK_F1 + 1);
    else
        name += static_cast<char>(key.vk);
    return name;
}

}  // namespace detail

std::string reviewKeyName() {
    return detail::keyName(detail::state.secondKeys.review);
}
std::string brailleNextKeyName() {
    return detail::keyName(detail::state.secondKeys.brailleNext);
}
std::string brailleOffKeyName() {
    return detail::keyName(detail::state.secondKeys.brailleOff);
}

// Besides the configured code, 102 also counts while Alt is held: Ctrl+Alt+F9 goes through
// keyDown's extended table and is queued as 0 then 102.
bool isReviewKey(uint8_t code) {
    return code == reviewKeyCode || (code == 102 && altHeld());
}

}  // namespace TlCrt
