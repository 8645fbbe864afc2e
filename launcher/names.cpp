// File names as the media device is given them.
#include <cctype>

#include "launcher/sonateca.h"

namespace SonaTeca {
namespace {

bool sameNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && b[i] == '\0';
}

}  // namespace

std::string quoteIfSpaced(const std::string& name) {
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::string trimmed = name.substr(first, name.find_last_not_of(' ') - first + 1);
    // A name the device would take for something else goes in quotes: one with a blank, one
    // with a double quote (doubled inside, as the media layer reads it), and a file named like
    // the CD device.
    const bool plain =
        trimmed.find_first_of(" \"") == std::string::npos && !sameNoCase(trimmed, "cdaudio");
    if (plain) return trimmed;
    std::string quoted = "\"";
    for (char c : trimmed) quoted += c == '"' ? std::string(2, '"') : std::string(1, c);
    return quoted + '"';
}

}  // namespace SonaTeca
