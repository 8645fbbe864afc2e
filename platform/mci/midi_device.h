// A MIDI file played as a sequencer by libfluidsynth with a General MIDI soundfont;
// positions in song pointer units (sixteenth notes), or in milliseconds on request.
#pragma once

#include <memory>
#include <string>

#include "platform/mci/device.h"

namespace platform::mci_detail {

uint32_t openMidiDevice(const std::string& path, const std::string& name,
                        std::unique_ptr<Device>& device);

}  // namespace platform::mci_detail
