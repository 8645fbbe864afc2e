// What the sequencer needs to know of a standard MIDI file (also inside a RIFF RMID file)
// and the synthesizer does not tell: ticks per quarter note and the song's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::mci_detail {

// A tempo change: from this tick on, a quarter note lasts this many microseconds.
struct TempoChange {
    int64_t tick = 0;
    uint32_t quarterMicros = 500000;
};

struct MidiInfo {
    int ppqn = 0;
    int64_t totalTicks = 0;
    std::vector<TempoChange> tempos;  // in tick order; none means 120 beats a minute
    size_t offset = 0;  // where the standard MIDI file starts in the bytes
    size_t size = 0;
};

// False when the bytes are not a MIDI file we can play (also for SMPTE timing).
bool readMidiInfo(const std::vector<uint8_t>& bytes, MidiInfo& info);

// Song time and ticks, through the tempo changes.
int64_t ticksToMilliseconds(const MidiInfo& info, int64_t ticks);
int64_t millisecondsToTicks(const MidiInfo& info, int64_t ms);

}  // namespace platform::mci_detail
