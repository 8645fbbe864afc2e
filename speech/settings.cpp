// TELUVA.INI: where it is found, "@" for the family's program folder, numbers and switches.
#include <cctype>
#include <filesystem>
#include <limits>

#include "platform/files/files.h"
#include "platform/profile/profile.h"
#include "speech/settings_testing.h"
#include "speech/tlwin.h"

namespace tlwin {
namespace {

constexpr size_t kValueBuffer = 255;
const std::string kIniName = "TELUVA.INI";

// Taken when the unit loads, before anything can change the current folder. Only the encoding
// helper is used here: other units may not be set up yet.
std::string noteStartFolder() {
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    std::string folder = platform::files::textFromUtf8(ec ? std::string("/") : current.string());
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}

// The Windows folder's file wins; the start folder's is the fall-back, and without either the
// default configuration beside the program speaks.
std::string iniFile() {
    if (!platform::profilePath(kIniName).empty()) return kIniName;
    const std::string start = platform::files::diskPath(startFolder + "/" + kIniName);
    if (!platform::profilePath(start).empty()) return start;
    return platform::dataFolder() + "/" + kIniName;
}

int digitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < base ? d : -1;
}

}  // namespace

std::string startFolder = noteStartFolder();

std::string readIniSetting(const std::string& section, const std::string& key) {
    const std::string file = iniFile();
    const std::string value =
        platform::profileString(section.empty() ? "TELUVA" : section, key, "", file, kValueBuffer);
    return platform::expandFamilyFolder(value, file);
}

int32_t iniNumber(const std::string& value, bool* complete) {
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    int base = 10;
    if (i < value.size() && value[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < value.size() && value[i] == '0' && (value[i + 1] | 0x20) == 'x') {
        base = 16;
        i += 2;
    }
    const size_t firstDigit = i;
    int64_t n = 0;
    bool overflow = false;
    for (int d; i < value.size() && (d = digitValue(value[i], base)) >= 0; ++i) {
        n = n * base + d;
        // Too large for 32 bits: the largest value, and not a clean number.
        if (n > std::numeric_limits<int32_t>::max()) {
            n = std::numeric_limits<int32_t>::max();
            overflow = true;
        }
    }
    if (complete) *complete = i > firstDigit && i == value.size() && !overflow;
    return static_cast<int32_t>(negative ? -n : n);
}

bool iniSwitch(const std::string& value) {
    return !value.empty() && value[0] != 'N' && value[0] != 'n';
}

namespace testing {

void setStartFolder(const std::string& folder) {
    startFolder = folder;
}

}  // namespace testing
}  // namespace tlwin
