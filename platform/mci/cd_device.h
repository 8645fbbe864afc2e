// The audio CD: table of contents from libcdio, sound from libmpv's cdda, for a drive or a
// BIN/CUE image. Positions are frames (1/75 s) from the start of the first track.
#pragma once

#include <memory>
#include <string>

#include "platform/mci/device.h"

namespace platform::mci_detail {

// drive is empty for the first CD drive, or a drive letter ("D:\").
uint32_t openCdDevice(const std::string& drive, std::unique_ptr<Device>& device);

}  // namespace platform::mci_detail
