// Standard MIDI files and RIFF RMID files: what the sequencer reads of them itself.
#include <cstdlib>
#include <vector>

#include "platform/mci/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    platform::mci_detail::MidiInfo info;
    if (platform::mci_detail::readMidiInfo(bytes, info)) {
        if (info.offset > size || info.size > size - info.offset) std::abort();
        if (info.ppqn <= 0 || info.totalTicks < 0) std::abort();
    }
    return 0;
}
