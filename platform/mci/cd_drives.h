// Which device or disc image a drive letter stands for.
#pragma once

#include <cstdint>
#include <string>

namespace platform::mci_detail {

// drive is empty (the first CD drive) or a letter, "D", "D:" or "D:\". The source is
// what section [CDAUDIO] of TELUVA.INI maps the letter to, else the first CD drive found;
// empty when there is none. Returns MCIERR_INVALID_DEVICE_NAME for a drive that is not a letter.
uint32_t cdSource(const std::string& drive, std::string& source);

}  // namespace platform::mci_detail
