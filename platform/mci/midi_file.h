// What the sequencer needs to know of a standard MIDI file (also inside a RIFF RMID file)
// and the synthesizer does not tell: ticks per quarter note and the song's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::mci_detail {

struct MidiInfo {
    int ppqn = 0;
    int64_t totalTicks = 0;
    size_t offset = 0;  // where the standard MIDI file starts in the bytes
    size_t size = 0;
};

// False when the bytes are not a MIDI file we can play (also for SMPTE timing).
bool readMidiInfo(const std::vector<uint8_t>& bytes, MidiInfo& info);

}  // namespace platform::mci_detail
