// Module state of tlTradut, shared by its source files.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "synth/tlTradut.h"

namespace tlTradut {

constexpr size_t kOutputSize = 64000;  // the output buffer: header slot and samples
constexpr size_t kHeaderSize = 44;
constexpr size_t kWorkSize = 64000;  // work buffer of a letter file
constexpr size_t kRecordSize = 15;   // one index record
constexpr size_t kMaxGroup = 40;
constexpr size_t kMaxName = 12;

// Lookups made by speakPair, and how many of them the database answered directly.
struct LookupCount {
    long lookups = 0;
    long direct = 0;
    std::map<std::string, long> missed;  // names the database did not have
};

// Until the speech front end installs its own: straight to the wave output, waited for there.
SoundOutput directOutput();

struct State {
    int32_t cutLength = 400;
    int32_t minimumLength = 0;
    int32_t wordPause = 100;
    int32_t commaPause = 4000, periodPause = 8000, semicolonPause = 6000, colonPause = 8000;
    std::vector<uint8_t> index;  // the whole .IND file
    size_t indexCount = 0;
    int dataFile = -1;  // the .DIF file, open for the whole run
    std::unique_ptr<uint8_t[]> output;
    size_t fill = kHeaderSize;
    int stressPosition = 1;
    bool lastWordOfStatement = false;  // the word being spoken ends a statement: it falls
    bool unstressedWord = false;       // the word being spoken has no stressed vowel (o, de, do)
    size_t readPosition = 0;           // 0-based here
    bool withoutPunctuationPauses = false;
    SoundOutput sound = directOutput();
    std::minstd_rand noise{12345};
    LookupCount count;
};

extern State state;

// Steps of the algorithm, one file per topic.
bool openDiphoneSet();
std::string nextPhonemeGroup(const std::string& phonemes);
void speakGroup(const std::string& s, double factor);
void speakPair(const std::string& p, double factor);
// True when the name itself was found; false when a fallback stood in for it (or nothing).
bool appendNamedSound(const std::string& name, int position, double factor);
bool appendDiphone(const std::string& name, int position, double factor);
bool appendLetterSound(const std::string& name);
void appendNoise();
void appendSilence(int32_t n);
void reserveOutput(size_t n);
void flushOutput();
// Copies n samples into the output, playing the buffer whenever it would fill up.
void appendSamples(const uint8_t* samples, size_t n);

// Pitch periods the voice data can have at 11,025 Hz (69 to 184 Hz).
constexpr size_t kShortestPeriod = 60, kLongestPeriod = 160;
// The period of the voiced samples that end at `end`, or 0 when they are quiet, unvoiced or
// too few to tell.
size_t periodBefore(const uint8_t* samples, size_t end);
// Voice that runs into a pause fades out over this many of its own periods.
constexpr size_t kDieAwayPeriods = 3;
// Lets a voice that stops at a pause die away rather than break off on a full period.
void dieAway();

}  // namespace tlTradut
