// The pieces a named sound is made of: diphones, recorded letters, noise and silence.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/files/files.h"
#include "synth/tlTradut_state.h"

namespace tlTradut {

namespace {

bool isVowelLike(char c) {
    return c && std::strchr("AEIOUaeiouwy", c);
}

bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string upperCase(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// Bisection over the 15-byte records, compared as the index is sorted.
const uint8_t* findRecord(const std::string& name) {
    if (name.size() > 8) return nullptr;
    size_t lo = 0, hi = state.indexCount;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        const uint8_t* rec = state.index.data() + mid * kRecordSize;
        size_t len = std::min<size_t>(rec[0], 8);
        int c = std::memcmp(rec + 1, name.data(), std::min(len, name.size()));
        if (c == 0) c = len < name.size() ? -1 : len > name.size() ? 1 : 0;
        if (c == 0) return rec;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

uint32_t little(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

bool sameId(const uint8_t* id, const char* want) {
    for (int i = 0; i < 4; ++i)
        if (std::toupper(id[i]) != std::toupper(uint8_t(want[i]))) return false;
    return true;
}

// Reads exactly n bytes; false on a short read.
bool readAll(int fd, uint8_t* to, size_t n) {
    while (n > 0) {
        ssize_t got = read(fd, to, n);
        if (got <= 0) return false;
        to += got;
        n -= size_t(got);
    }
    return true;
}

// A diphone cut short ends wherever the cut fell, often far from the silence level; a short
// ramp down keeps that step from clicking at the join.
constexpr size_t kTailFade = 48;

void fadeOutTail(size_t n) {
    uint8_t* end = state.output.get() + state.fill;
    for (size_t i = 1; i <= n; ++i) {
        int s = end[-int(i)] - 128;
        end[-int(i)] = uint8_t(128 + s * int(i) / int(n + 1));
    }
}

}  // namespace

bool appendNamedSound(const std::string& fullName, int position, double factor) {
    std::string name = fullName.substr(0, kMaxName);
    if (name.empty()) return false;
    bool found = name[0] == '_' ? appendLetterSound(name) : appendDiphone(name, position, factor);
    if (found) return true;
    if (name.size() <= 2) {
        appendNoise();  // a gap the listener can hear
        return false;
    }
    char c = name.back();
    if (isVowelLike(c)) {
        appendNamedSound(name.substr(0, name.size() - 1), position, factor * 0.9);
        appendNamedSound(std::string("$") + c, position, factor);
    } else if (endsWith(name, "CIRC") && name.size() > 6) {
        appendNamedSound(name.substr(0, name.size() - 5), position, factor * 0.9);
        appendNamedSound("$" + name.substr(name.size() - 5), position, factor);
    } else if (endsWith(name, "TIL")) {
        std::string n = name.substr(0, name.size() - 3);
        char v = n.empty() ? 0 : char(std::tolower(uint8_t(n.back())));
        if (v == 'i' || v == 'u')
            appendNamedSound(n, position, factor * 0.9);
        else
            appendNamedSound(n + "CIRC", 2, factor * 0.9);
        appendNamedSound("$nn", 1, 0.9);
    }
    return false;
}

namespace {

// A database may hold, next to each plain unit "$...", twins recorded stressed ("!...",
// higher and louder), after the stress ("#...", lower, a and u reduced) and after the stress at
// the end of a statement ("%...", lower still). The word's stress position picks them; the
// last word of a statement falls, so its stressed syllable stays at the plain pitch. A
// database without twins speaks with the plain units alone.
const uint8_t* findUnit(const std::string& name, int position) {
    std::string upper = upperCase(name);
    // A word without stress (o, do, no, os) says its u reduced, as after the stress; its a
    // stays full (a, da, para).
    if (position == 1 && state.unstressedWord && !upper.empty() && upper.back() == 'U')
        position = 0;
    if (upper.size() >= 2 && upper[0] == '$' && position != 1) {
        const char* twins = position == 2 ? (state.lastWordOfStatement ? "" : "!")
                                          : (state.lastWordOfStatement ? "%#" : "#");
        for (const char* t = twins; *t; ++t) {
            upper[0] = *t;
            if (const uint8_t* rec = findRecord(upper)) return rec;
        }
        upper[0] = '$';
    }
    return findRecord(upper);
}

}  // namespace

bool appendDiphone(const std::string& name, int position, double factor) {
    const uint8_t* rec = findUnit(name, position);
    if (!rec) return false;
    if (!state.output || state.dataFile < 0) return true;
    int64_t record = little(rec + 9, 2), length = record;
    if (position < 2 && name.size() > 2) {
        length = record - state.cutLength;
        if (length < state.minimumLength) length = std::min<int64_t>(state.minimumLength, record);
    }
    // A negative cut must not read into the next diphone.
    length = std::clamp<int64_t>(length, 0, record);
    size_t n = size_t(double(length) * factor);
    off_t offset = off_t(little(rec + 11, 4));
    // In parts when it would not fit the buffer: each part is read straight into place.
    size_t got = 0;
    for (size_t done = 0; done < n; done += got) {
        size_t part = std::min(n - done, kOutputSize - kHeaderSize - 1);
        reserveOutput(part);
        ssize_t r = pread(state.dataFile, state.output.get() + state.fill, part, offset + done);
        if (r <= 0) break;
        got = size_t(r);
        state.fill += got;
    }
    if (n < size_t(record)) fadeOutTail(std::min(got, kTailFade));
    return true;
}

// The length of the data chunk, the file then standing at its first byte; 0 when the file
// is not a RIFF/WAVE file. Chunks ahead of the data are passed over by seeking.
uint32_t findWaveData(int fd) {
    uint8_t head[12];
    if (!readAll(fd, head, 12) || !sameId(head, "RIFF")) return 0;
    if (!readAll(fd, head, 8) || !sameId(head, "fmt ")) return 0;
    uint32_t size = little(head + 4, 4);
    for (;;) {
        if (lseek(fd, off_t(size), SEEK_CUR) < 0) return 0;
        if (!readAll(fd, head, 8)) return 0;
        size = little(head + 4, 4);
        if (sameId(head, "data")) return size;
    }
}

bool appendLetterSound(const std::string& name) {
    int fd = platform::files::openRegularFile(letterFolder + name + ".wav");
    if (fd < 0) return false;
    uint32_t length = findWaveData(fd);
    if (length == 0) {
        close(fd);
        return false;
    }
    // Read through the work buffer a piece at a time, so no length overruns it.
    auto work = std::make_unique<uint8_t[]>(kWorkSize);
    for (uint32_t left = length; left > 0;) {
        ssize_t got = read(fd, work.get(), std::min<size_t>(left, kWorkSize));
        if (got <= 0) break;
        appendSamples(work.get(), size_t(got));
        left -= uint32_t(got);
    }
    close(fd);
    return true;
}

void appendNoise() {
    uint8_t burst[300];
    for (uint8_t& s : burst) s = uint8_t(88 + state.noise() % 80);
    appendSamples(burst, sizeof burst);
}

void appendSilence(int32_t n) {
    static const std::array<uint8_t, 100> block = [] {
        std::array<uint8_t, 100> b;
        b.fill(128);
        return b;
    }();
    for (int32_t i = 0; i < n / 100; ++i) appendSamples(block.data(), block.size());
}

}  // namespace tlTradut
