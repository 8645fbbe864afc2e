#include "platform/mci/cd_drives.h"

#include <cdio/cdio.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "platform/mci/command.h"
#include "platform/mci/mci.h"
#include "platform/mci/text.h"

namespace platform::mci_detail {
namespace {

std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string windowsFolder() {
    if (const char* dir = std::getenv("TELUVA_WINDIR"); dir != nullptr && *dir != '\0')
        return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
        return std::string(xdg) + "/teluva";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/teluva";
}

// The one read of the configuration this layer makes.
std::string mappedSource(char letter) {
    std::ifstream in(windowsFolder() + "/TELUVA.INI");
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        line = trim(line);
        if (!line.empty() && line[0] == '[') {
            inSection = sameWord(trim(line.substr(1, line.find(']') - 1)), "cdaudio");
            continue;
        }
        size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos) continue;
        std::string key = trim(line.substr(0, eq));
        if (key.size() == 1 && std::toupper(static_cast<unsigned char>(key[0])) == letter)
            return trim(line.substr(eq + 1));
    }
    return {};
}

std::string firstDrive() {
    char** drives = cdio_get_devices(DRIVER_DEVICE);
    std::string first = drives != nullptr && drives[0] != nullptr ? drives[0] : "";
    if (drives != nullptr) cdio_free_device_list(drives);
    return first;
}

}  // namespace

uint32_t cdSource(const std::string& drive, std::string& source) {
    source.clear();
    if (!drive.empty()) {
        std::string rest = drive.substr(1);
        bool letter = std::isalpha(static_cast<unsigned char>(drive[0])) &&
                      (rest.empty() || rest == ":" || rest == ":\\" || rest == ":/");
        if (!letter) return MCIERR_INVALID_DEVICE_NAME;
        char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
        source = mappedSource(upper);
    }
    if (source.empty()) source = firstDrive();
    return 0;
}

}  // namespace platform::mci_detail
