// Stands in for the Speech API 4 text-to-speech objects (engine enumerator, engine, audio
// destinations, notification sinks), backed by libespeak-ng in this process.
//
// The engine modes are espeak-ng's voices, Brazilian Portuguese first. TextData returns at once:
// a thread of the engine synthesizes, and the sinks are called on the program's thread from the
// message pumps, as the notices it posts arrive. Sound goes to the program's one wave device
// (device destination) or into a RIFF/WAVE file (file destination). Speed and pitch:
//   SpeedSet(v): v above 10 is words per minute; v from -10 to 10 is a step around espeak-ng's
//     normal 175 words per minute, 25 per step; the result is kept within 80 to 450.
//   PitchSet(v), v read as signed: 5 per step around espeak-ng's normal pitch 50, kept within
//     its scale 0 to 100 (-10 is the lowest, 10 the highest).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::sapi4 {

// Results: 0 success, 1 "no more" (end of the mode list), negative failure.
constexpr int32_t kOk = 0;
constexpr int32_t kNoMore = 1;
constexpr int32_t kFail = -1;
constexpr int32_t kInvalidArg = -2;

struct ModeInfo {
    std::string modeId;    // what Select takes
    std::string modeName;  // espeak-ng's voice name
    std::string language;  // "pt-br"
};

// The engine's notices about itself.
class NotifySink {
  public:
    virtual ~NotifySink() = default;
    virtual int32_t AttribChanged(uint32_t attribute) = 0;
    virtual int32_t AudioStart(uint64_t timeStamp) = 0;
    virtual int32_t AudioStop(uint64_t timeStamp) = 0;
    virtual int32_t Visual(uint64_t timeStamp, char enginePhoneme) = 0;
};

// The engine's notices about one text handed to TextData.
class BufNotifySink {
  public:
    virtual ~BufNotifySink() = default;
    virtual int32_t TextDataDone(uint64_t timeStamp, uint32_t flags) = 0;
    virtual int32_t TextDataStarted(uint64_t timeStamp) = 0;
    virtual int32_t BookMark(uint64_t timeStamp, uint32_t mark) = 0;
    virtual int32_t WordPosition(uint64_t timeStamp, uint32_t bytePosition) = 0;
};

// Where the engine's sound goes: the wave device, or a file.
class AudioDestination {
  public:
    virtual ~AudioDestination() = default;
};
class AudioFile : public AudioDestination {
  public:
    // Names the RIFF/WAVE file to write (flags as the system has them; 1 = create anew).
    // 0 when it can be written.
    virtual int32_t Set(const std::string& fileName, uint32_t flags) = 0;
    // Brings the file up to date on disk.
    virtual int32_t Flush() = 0;
};
std::shared_ptr<AudioDestination> createDeviceDestination();
std::shared_ptr<AudioFile> createFileDestination();

class Central;

// Modes in order; Next fills the record and answers kNoMore after the last one (the record
// is then left as it was).
class Enumerator {
  public:
    virtual ~Enumerator() = default;
    virtual int32_t Reset() = 0;
    virtual int32_t Next(ModeInfo& mode) = 0;
    virtual int32_t Select(const std::string& modeId, std::shared_ptr<Central>& engine,
                           const std::shared_ptr<AudioDestination>& destination) = 0;
};
// Null when espeak-ng cannot be started.
std::shared_ptr<Enumerator> createEnumerator();

// The selected engine. Every call on the program's thread.
class Central {
  public:
    virtual ~Central() = default;
    virtual int32_t Register(std::shared_ptr<NotifySink> sink, uint32_t& key) = 0;
    virtual int32_t UnRegister(uint32_t key) = 0;
    // Queues the text (zero-terminated within size; character set 0 = Windows-1252 text) and
    // returns at once. The sink hears TextDataStarted before this returns (the text is taken
    // in), and TextDataDone from the pumps once it has been synthesized.
    virtual int32_t TextData(uint32_t characterSet, uint32_t flags, const char* data, size_t size,
                             std::shared_ptr<BufNotifySink> sink) = 0;
    // Silences at once: queued texts are dropped, the sound device is emptied.
    virtual int32_t AudioReset() = 0;
    virtual int32_t SpeedSet(uint32_t speed) = 0;
    virtual int32_t PitchSet(uint16_t pitch) = 0;
};

}  // namespace platform::sapi4
