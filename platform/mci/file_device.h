// A media file (sound or video) played by libmpv; positions in milliseconds.
#pragma once

#include <memory>
#include <string>

#include "platform/mci/device.h"
#include "platform/mci/mpv_player.h"

namespace platform::mci_detail {

// path is UTF-8; name is the file name as the program gave it.
uint32_t openFileDevice(const std::string& path, const std::string& name,
                        std::unique_ptr<Device>& device);

}  // namespace platform::mci_detail
