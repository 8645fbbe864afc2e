#include "platform/mci/cd_drives.h"

#include <cdio/cdio.h>

#include <cctype>

#include "platform/files/files.h"
#include "platform/mci/mci.h"
#include "platform/profile/profile.h"

namespace platform::mci_detail {
namespace {

// The one read of the configuration this layer makes; the value is a name in the program's
// code page, like any other file name.
std::string mappedSource(char letter) {
    std::string value = profileString("CDAUDIO", std::string(1, letter), "", "TELUVA.INI");
    return value.empty() ? value : files::diskPath(value);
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
