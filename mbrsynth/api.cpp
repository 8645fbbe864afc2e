// The library's C entry points, named and shaped like the MBROLA library's, so that the voice
// package can load either. One renderer per process, as callers of that library expect.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "database.h"
#include "lines.h"
#include "synthesis.h"

// C linkage keeps the names unmangled, and default visibility exports them even when the build
// hides symbols by default.
#define MBR_EXPORT extern "C" __attribute__((visibility("default")))

namespace mbrsynth {
namespace {

constexpr size_t kLongestLine = 4096;
constexpr const char* kVersion = "mbrsynth 1.0";

// The process's single renderer state; db being null means no database is loaded, and the entry
// points test that first.
struct Library {
    std::unique_ptr<Database> db;
    Synth synth;
    std::string partial;                       // text after the last line end of a write
    std::map<std::string, std::string> alias;  // input name -> database name
    std::map<std::string, bool> renamed;       // database names taken away by a rename
    void* parser = nullptr;
};
Library lib;

// With no buffer or a size of zero or less it returns the full length, so callers can size a
// buffer. Otherwise it copies at most size-1 bytes and a terminator: "mbrsynth 1.0" into 5 bytes
// gives "mbrs" and returns 4.
int copyText(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return int(text.size());
    size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int(n);
}

void fail(int code, const std::string& text) {
    lib.synth.error = code;
    lib.synth.errorText = text;
}

// An alias wins; a name a rename took away then gives -1; any other name is looked up as the
// database has it.
int phonemeId(const std::string& name) {
    auto a = lib.alias.find(name);
    if (a != lib.alias.end()) return lib.db->phonemeIndex(a->second);
    if (lib.renamed.count(name)) return -1;
    return lib.db->phonemeIndex(name);
}

void takeLine(std::string_view text) {
    Line l = parseLine(text);
    appendLine(lib.synth, l, l.kind == Line::Phoneme ? phonemeId(l.name) : -1);
}

// "old new old new ..." pairs.
bool readPairs(const char* text, bool rename) {
    if (!text) return true;
    std::istringstream in(text);
    std::string from, to;
    while (in >> from) {
        if (!(in >> to)) return false;
        if (lib.db->phonemeIndex(from) < 0) return false;
        lib.alias[to] = from;
        if (rename && to != from) lib.renamed[from] = true;
    }
    return true;
}

int linearToUlaw(int v);
int linearToAlaw(int v);

}  // namespace
}  // namespace mbrsynth

using namespace mbrsynth;

// The aliases are cleared before loading, and the rate is copied from the database before
// startSynth. On a load failure the synth runs without a database and -1 is returned; a bad list
// gives -2 with the database still loaded.
MBR_EXPORT int init_rename_MBR(char* dbaseName, char* rename, char* clone) {
    lib.partial.clear();
    lib.alias.clear();
    lib.renamed.clear();
    auto db = std::make_unique<Database>();
    std::string why;
    if (!dbaseName || !loadDatabase(dbaseName, *db, why)) {
        lib.db.reset();
        startSynth(lib.synth, nullptr);
        fail(kErrDatabase, dbaseName ? why : "no database name");
        return -1;
    }
    lib.db = std::move(db);
    lib.synth.rate = lib.db->rate;
    startSynth(lib.synth, lib.db.get());
    if (!readPairs(rename, true) || !readPairs(clone, false)) {
        fail(kErrSyntax, "bad rename or clone list");
        return -2;
    }
    return 0;
}

MBR_EXPORT int init_MBR(char* dbaseName) {
    return init_rename_MBR(dbaseName, nullptr, nullptr);
}

// Input is cut at each newline. Text after the last one is held in partial and joined to the next
// write, so a line may come in pieces. It returns -1 while synth.error holds any code, including
// one from an earlier call.
MBR_EXPORT int write_MBR(char* text) {
    if (!lib.db) {
        fail(kErrNotReady, "no database loaded");
        return -1;
    }
    if (!text) return 0;
    std::string_view in(text);
    size_t at = 0;
    while (at < in.size()) {
        size_t nl = in.find('\n', at);
        if (nl == std::string_view::npos) {
            lib.partial.append(in.substr(at));
            // Held text longer than kLongestLine is dropped with a syntax error rather than
            // growing without limit.
            if (lib.partial.size() > kLongestLine) {
                fail(kErrSyntax, "line too long");
                lib.partial.clear();
            }
            break;
        }
        if (lib.partial.empty()) {
            takeLine(in.substr(at, nl - at));
        } else {
            lib.partial.append(in.substr(at, nl - at));
            takeLine(lib.partial);
            lib.partial.clear();
        }
        at = nl + 1;
    }
    return lib.synth.error ? -1 : 1;
}

// A held line with no newline is taken as complete before the synth flushes; the swap empties
// partial first.
MBR_EXPORT int flush_MBR() {
    if (!lib.db) return 0;
    if (!lib.partial.empty()) {
        std::string rest;
        rest.swap(lib.partial);
        takeLine(rest);
    }
    flushSynth(lib.synth);
    return 1;
}

MBR_EXPORT int read_MBR(void* buffer, int wanted) {
    if (!lib.db || !buffer || wanted <= 0) return 0;
    // It first asks the synth to prepare up to wanted samples, then copies what is ready; the
    // count returned may be smaller.
    readySamples(lib.synth, size_t(wanted));
    return int(takeSamples(lib.synth, static_cast<int16_t*>(buffer), size_t(wanted)));
}

// Types: 0 16-bit linear, 1 8-bit unsigned linear, 2 mu-law, 3 A-law.
MBR_EXPORT int readtype_MBR(void* buffer, int wanted, int type) {
    if (type == 0) return read_MBR(buffer, wanted);
    if (!lib.db || !buffer || wanted <= 0 || type < 0 || type > 3) return 0;
    unsigned char* dst = static_cast<unsigned char*>(buffer);
    int16_t chunk[1024];
    int done = 0;
    // It converts in chunks of at most 1024 through a stack buffer and stops early once a read
    // gives no samples.
    while (done < wanted) {
        int n = read_MBR(chunk, std::min(wanted - done, 1024));
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) {
            int v = chunk[i];
            // Unsigned 8-bit keeps the high byte offset by 128: -32768 gives 0, 0 gives 128, 32767
            // gives 255.
            dst[done + i] = uint8_t(type == 1   ? (v >> 8) + 128
                                    : type == 2 ? linearToUlaw(v)
                                                : linearToAlaw(v));
        }
        done += n;
    }
    return done;
}

MBR_EXPORT void close_MBR() {
    // The synth is given no database before the database is freed.
    startSynth(lib.synth, nullptr);
    lib.db.reset();
    lib.partial.clear();
    lib.alias.clear();
    lib.renamed.clear();
}

// The database and aliases stay; only the held partial line and the synth's state are cleared.
MBR_EXPORT int reset_MBR() {
    lib.partial.clear();
    resetSynth(lib.synth);
    return 1;
}

MBR_EXPORT int lastError_MBR() {
    return lib.synth.error;
}

MBR_EXPORT int lastErrorStr_MBR(char* buffer, int size) {
    return copyText(lib.synth.errorText, buffer, size);
}

MBR_EXPORT void setNoError_MBR(int no) {
    lib.synth.noError = no != 0;
}
MBR_EXPORT int getNoError_MBR() {
    return lib.synth.noError ? 1 : 0;
}

// The output rate: durations and pitch are counted in it, the units are read unchanged.
MBR_EXPORT void setFreq_MBR(int freq) {
    // A rate outside 4000..96000 is ignored without an error.
    if (freq >= 4000 && freq <= 96000) lib.synth.rate = freq;
}
MBR_EXPORT int getFreq_MBR() {
    return int(lib.synth.rate);
}

MBR_EXPORT void setVolumeRatio_MBR(float ratio) {
    // NaN, infinite, negative or above 16: the ratio is ignored.
    if (std::isfinite(ratio) && ratio >= 0 && ratio <= 16) lib.synth.volume = ratio;
}
MBR_EXPORT float getVolumeRatio_MBR() {
    return lib.synth.volume;
}

MBR_EXPORT int getVersion_MBR(char* buffer, int size) {
    return copyText(kVersion, buffer, size);
}

// Index 0: the database's own description; 1: its phonemes; others: nothing.
MBR_EXPORT int getDatabaseInfo_MBR(char* buffer, int size, int index) {
    if (!lib.db) return 0;
    std::string text;
    if (index == 0) text = lib.db->info;
    if (index == 1)
        for (const std::string& p : lib.db->phonemes) text += (text.empty() ? "" : " ") + p;
    return copyText(text, buffer, size);
}

// Our own line reader is always used; an outside parser is kept but not called.
MBR_EXPORT void setParser_MBR(void* parser) {
    lib.parser = parser;
}

// A phone object for callers that build their input themselves.
namespace {
struct PhoneObject {
    std::string name;
    float length;
    std::vector<std::pair<float, float>> pitch;
};
}  // namespace

// Returns null for a null name or a negative or non-finite length; the caller frees the object
// with close_Phone.
MBR_EXPORT void* init_Phone(char* name, float length) {
    if (!name || !std::isfinite(length) || length < 0) return nullptr;
    return new PhoneObject{name, length, {}};
}
MBR_EXPORT void reset_Phone(void* phone) {
    if (phone) static_cast<PhoneObject*>(phone)->pitch.clear();
}
MBR_EXPORT void close_Phone(void* phone) {
    delete static_cast<PhoneObject*>(phone);
}
#ifndef MBRSYNTH_LEAVE_OUT_APPENDF0
MBR_EXPORT int appendf0_Phone(void* phone, float position, float freq) {
    // !(freq > 0) also turns away NaN; at most 256 pitch points are kept.
    if (!phone || !(freq > 0) || !std::isfinite(position)) return 0;
    auto* p = static_cast<PhoneObject*>(phone);
    if (p->pitch.size() >= 256) return 0;
    p->pitch.emplace_back(position, freq);
    return 1;
}
#endif

namespace mbrsynth {
namespace {

// The magnitude is clipped to 32635 and biased by 132; the exponent is the highest set bit among
// bits 14 down to 7, the mantissa is the four bits below it, and all bits are inverted. For 0, m
// is 132, the exponent and mantissa are 0, and the result is 0xFF.
int linearToUlaw(int v) {
    int sign = v < 0 ? 0x80 : 0;
    int m = std::min(std::abs(v), 32635) + 132;
    int exp = 7;
    for (int mask = 0x4000; !(m & mask) && exp > 0; mask >>= 1) --exp;
    int mant = (m >> (exp + 3)) & 0x0f;
    return ~(sign | exp << 4 | mant) & 0xff;
}

// Non-negative input sets the sign bit, and -1 maps to magnitude 0. Below 32 the value is halved;
// above that the exponent rises while m is shifted down under 64. XOR 0x55 then flips alternate
// bits, so 0 gives 0x80^0x55 = 0xD5.
int linearToAlaw(int v) {
    int sign = v >= 0 ? 0x80 : 0;
    int m = std::min(v < 0 ? -v - 1 : v, 32767) >> 3;
    int out;
    if (m < 32) {
        out = m >> 1;
    } else {
        int exp = 1;
        while (m >= 64 && exp < 7) {
            m >>= 1;
            ++exp;
        }
        out = exp << 4 | ((m >> 1) & 0x0f);
    }
    return (sign | out) ^ 0x55;
}

}  // namespace
}  // namespace mbrsynth
