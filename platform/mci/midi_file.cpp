/*
 * Reads a standard MIDI file, bare or wrapped in a RIFF RMID file, for its ticks per quarter note,
 * the length of its longest track in ticks and its tempo changes, and converts between ticks and
 * milliseconds with them. findSmf finds where the MIDI bytes lie, readMidiInfo checks the MThd
 * header and walks each MTrk chunk through trackTicks, and every read goes through a
 * bounds-checked Reader. The two conversions divide by ppqn, so they need a MidiInfo that
 * readMidiInfo has filled with success.
 */
#include "platform/mci/midi_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::mci_detail {
namespace {

// A cursor over a byte range; big does no bounds check of its own, so every caller checks has
// first.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    // Written as n <= size - pos so that pos + n cannot overflow; it is also false once pos has
    // run past size.
    bool has(size_t n) const { return pos <= size && n <= size - pos; }
    uint32_t big(int n) {
        uint32_t value = 0;
        for (int i = 0; i < n; ++i) value = (value << 8) | data[pos++];
        return value;
    }
    // A variable-length number: 7 bits in each byte, high bit set while more bytes follow, e.g.
    // 0x81 0x00 gives (1 << 7) | 0 = 128; a fifth byte, or running out of bytes, gives false.
    bool varLength(uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (!has(1)) return false;
            uint8_t b = data[pos++];
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }
    bool skip(size_t n) {
        if (!has(n)) return false;
        pos += n;
        return true;
    }
};

// Compares exactly four bytes, so p must have four readable bytes.
bool tag(const uint8_t* p, const char* name) {
    return std::memcmp(p, name, 4) == 0;
}

// The ticks of one track and its tempo changes; false when it is cut short or malformed.
bool trackTicks(Reader track, int64_t& ticks, std::vector<TempoChange>& tempos) {
    ticks = 0;
    // Kept across events for running status: an event that starts with a data byte (below 0x80)
    // reuses the last status byte.
    uint8_t status = 0;
    while (track.pos < track.size) {
        uint32_t delta = 0;
        if (!track.varLength(delta) || !track.has(1)) return false;
        ticks += delta;
        uint8_t b = track.data[track.pos];
        if (b >= 0x80) {
            status = b;
            ++track.pos;
        }
        uint32_t length = 0;
        if (status == 0xFF) {
            if (!track.has(1)) return false;
            uint8_t type = track.data[track.pos++];
            if (!track.varLength(length) || !track.has(length)) return false;
            // A tempo event holds three big-endian bytes of microseconds per quarter note, e.g.
            // 0x07 0xA1 0x20 is 500000, 120 beats a minute.
            if (type == 0x51 && length == 3) {
                const uint8_t* t = track.data + track.pos;
                tempos.push_back({ticks, (uint32_t{t[0]} << 16) | (uint32_t{t[1]} << 8) | t[2]});
            }
            track.pos += length;
            // End of track ends the walk even if bytes follow it.
            if (type == 0x2F) return true;  // end of track
        } else if (status == 0xF0 || status == 0xF7) {
            if (!track.varLength(length) || !track.skip(length)) return false;
        } else if (status >= 0x80) {
            uint8_t kind = status & 0xF0;
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
            // channel messages two.
            if (!track.skip(kind == 0xC0 || kind == 0xD0 ? 1 : 2)) return false;
        } else {
            return false;  // data with no status before it
        }
    }
    return true;
}

// A RIFF RMID file carries the standard MIDI file in its "data" chunk.
bool findSmf(const std::vector<uint8_t>& bytes, size_t& offset, size_t& size) {
    offset = 0;
    size = bytes.size();
    // Too short for a RIFF header, or not starting with RIFF, means the whole buffer is taken as
    // the MIDI file, and readMidiInfo then checks its MThd.
    if (bytes.size() < 12 || !tag(bytes.data(), "RIFF")) return true;
    if (!tag(bytes.data() + 8, "RMID")) return false;
    Reader riff{bytes.data(), bytes.size(), 12};
    while (riff.has(8)) {
        const uint8_t* id = riff.data + riff.pos;
        riff.pos += 4;
        // RIFF lengths are little-endian; the top byte is made unsigned before its shift by 24.
        uint32_t length = riff.data[riff.pos] | (riff.data[riff.pos + 1] << 8) |
                          (riff.data[riff.pos + 2] << 16) |
                          (static_cast<uint32_t>(riff.data[riff.pos + 3]) << 24);
        riff.pos += 4;
        if (!riff.has(length)) return false;
        if (tag(id, "data")) {
            offset = riff.pos;
            size = length;
            return true;
        }
        // RIFF chunks are padded to an even length.
        riff.pos += length + (length & 1);
    }
    return false;
}

}  // namespace

bool readMidiInfo(const std::vector<uint8_t>& bytes, MidiInfo& info) {
    info = MidiInfo{};
    if (!findSmf(bytes, info.offset, info.size)) return false;
    Reader file{bytes.data() + info.offset, info.size};
    // 14 is the 8-byte chunk header plus the 6 header bytes read below.
    if (!file.has(14) || !tag(file.data, "MThd")) return false;
    file.pos = 4;
    uint32_t headerLength = file.big(4);
    if (headerLength < 6 || !file.has(headerLength)) return false;
    file.big(2);  // format
    uint32_t tracks = file.big(2);
    uint32_t division = file.big(2);
    // A set high bit means SMPTE timing, which has no ticks per quarter note; zero would make
    // every tick length infinite.
    if ((division & 0x8000) != 0 || division == 0) return false;
    info.ppqn = static_cast<int>(division);
    // Skips any header bytes beyond the six that were read.
    file.pos = 8 + headerLength;
    uint32_t found = 0;
    // Chunks that are not MTrk are skipped and not counted.
    while (file.has(8) && found < tracks) {
        bool isTrack = tag(file.data + file.pos, "MTrk");
        file.pos += 4;
        uint32_t length = file.big(4);
        if (!file.has(length)) return false;
        if (isTrack) {
            int64_t ticks = 0;
            if (!trackTicks(Reader{file.data + file.pos, length}, ticks, info.tempos)) return false;
            // The song lasts as long as its longest track.
            info.totalTicks = std::max(info.totalTicks, ticks);
            ++found;
        }
        file.pos += length;
    }
    // Tempo changes may come from any track; at one tick the later one holds.
    std::stable_sort(info.tempos.begin(), info.tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    return found > 0;
}

namespace {

// Walks the tempo spans in order until `done` says the target lies in the current span.
template <typename Done>
void walkTempos(const MidiInfo& info, Done done) {
    int64_t tick = 0;
    double ms = 0;
    // With no tempo change yet, a quarter note lasts 500000 microseconds (120 beats a minute).
    uint32_t quarter = 500000;
    for (const TempoChange& change : info.tempos) {
        const double spanMs =
            static_cast<double>(change.tick - tick) * quarter / 1000.0 / info.ppqn;
        if (done(tick, ms, quarter, change.tick, spanMs)) return;
        ms += spanMs;
        tick = change.tick;
        quarter = change.quarterMicros;
    }
    // The last span has no end, so done always gets a span that holds its target.
    done(tick, ms, quarter, INT64_MAX, 0.0);
}

}  // namespace

int64_t ticksToMilliseconds(const MidiInfo& info, int64_t ticks) {
    double result = 0;
    walkTempos(info, [&](int64_t from, double ms, uint32_t quarter, int64_t to, double) {
        // A tick that equals a change's tick is counted in the span before it; both spans give the
        // same time there.
        if (ticks > to) return false;
        result = ms + static_cast<double>(ticks - from) * quarter / 1000.0 / info.ppqn;
        return true;
    });
    return static_cast<int64_t>(result + 0.5);
}

int64_t millisecondsToTicks(const MidiInfo& info, int64_t target) {
    double result = 0;
    walkTempos(info, [&](int64_t from, double ms, uint32_t quarter, int64_t to, double spanMs) {
        // The last span is never passed over, so times past the last change go on at its tempo: at
        // ppqn 480 with no tempo change, 1000 ms gives 1000 * 1000 * 480 / 500000 = 960 ticks.
        if (to != INT64_MAX && target > ms + spanMs) return false;
        result = static_cast<double>(from) +
                 (static_cast<double>(target) - ms) * 1000.0 * info.ppqn / quarter;
        return true;
    });
    return static_cast<int64_t>(result + 0.5);
}

}  // namespace platform::mci_detail
