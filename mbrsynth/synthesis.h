// The renderer proper: phonemes in, 16-bit samples out, by diphone concatenation and
// pitch-synchronous overlap-add. Samples are made only when they are read, a pitch period at a
// time, so memory stays small however long the input or a single phoneme is.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "database.h"
#include "lines.h"

namespace mbrsynth {

struct Phone {
    int id = 0;
    double start = 0, length = 0;  // output samples, counted from the first input
    bool endsStretch = false;      // a flush follows: silence after it, then a fresh start
};

struct Target {
    double at, hz;
    uint64_t stretch;
};

struct Synth {
    const Database* db = nullptr;
    double rate = 16000;  // output samples per second
    float volume = 1;
    bool noError = false;

    // Input side.
    std::deque<Phone> phones;  // phones[0] is the one being played
    std::deque<Target> targets;
    int lastInput = -1;   // the phoneme written last (silence after a flush)
    double inputEnd = 0;  // where the next phoneme starts
    uint64_t inputStretch = 0, playStretch = 0;
    int pendingEnds = 0;

    // Output side.
    int before = -1;  // the phoneme before phones[0]
    double mark = 0, lastMark = 0;
    int64_t accBase = 0;
    std::vector<float> acc;
    std::vector<int16_t> out;
    size_t outHead = 0;

    // Set by append when something was wrong; read by the library's error calls.
    int error = 0;
    std::string errorText;
};

// Error codes of lastError_MBR.
enum : int {
    kErrNone = 0,
    kErrDatabase = 1,
    kErrSyntax = 2,
    kErrUnknownPhoneme = 3,
    kErrMissingDiphone = 4,
    kErrRange = 5,
    kErrNotReady = 6,
    kErrInputFull = 7,
};

// Most phonemes waiting unread; further input is refused with kErrInputFull.
constexpr size_t kMostWaiting = 200000;

void startSynth(Synth& s, const Database* db);
// Forgets all input and output; keeps the database and the settings.
void resetSynth(Synth& s);
// Adds one parsed line (phoneme or flush); unknown names and missing pairs set the error.
void appendLine(Synth& s, const Line& line, int id);
void flushSynth(Synth& s);
// Renders until `wanted` samples are ready or nothing more can be made yet.
size_t readySamples(Synth& s, size_t wanted);
// Takes up to n ready samples.
size_t takeSamples(Synth& s, int16_t* dst, size_t n);

}  // namespace mbrsynth
