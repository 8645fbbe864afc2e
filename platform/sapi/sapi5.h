// Stands in for the Speech API 5 automation objects SpVoice and SpFileStream, backed by
// speech-dispatcher through libspeechd. Each voice object is a connection of its own, so the
// SAPI 5 and SAPI 5.4 classes keep separate state.
//
// The voices are the server's synthesis voices, Brazilian Portuguese first. Rate -10..10 is
// the server's -100..100 in steps of 10. Speak queues the text and returns; the server's end
// and cancel notices reach the program's thread as posted notices and set the complete event.
// Every call that waits on the server gives up after a few seconds and treats the server as
// gone (then the event is set, so nothing waits for it).
//
// Sound: the server plays it through the system's sound server itself, not through the
// program's wave device; a client of speech-dispatcher has no way to receive the samples.
// A file stream cannot be written by the server either: while one is the output, Speak
// synthesizes the text with espeak-ng in this process (the voice's language, the same rate)
// into the stream's RIFF/WAVE file, before it returns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::sapi5 {

enum class VoiceClass { Sapi5, Sapi54 };

// Speak flags, as the system numbers them.
constexpr uint32_t SVSFlagsAsync = 1;
constexpr uint32_t SVSFPurgeBeforeSpeak = 2;
constexpr uint32_t SVSFIsNotXML = 16;
// Open mode for writing a new file.
constexpr int32_t SSFMCreateForWrite = 3;
// Results of CompleteEvent::wait, as WaitForSingleObject has them.
constexpr uint32_t WAIT_OBJECT_0 = 0;
constexpr uint32_t WAIT_TIMEOUT = 258;

constexpr int32_t kOk = 0;
constexpr int32_t kFail = -1;

struct VoiceToken {
    std::string name;      // the server's voice name
    std::string language;  // "pt-br"
};

class FileStream {
  public:
    virtual ~FileStream() = default;
    virtual int32_t Open(const std::string& fileName, int32_t mode, bool doEvents) = 0;
    virtual int32_t Close() = 0;
};
std::unique_ptr<FileStream> createFileStream(VoiceClass voiceClass);

// Signalled while the voice has nothing left to say.
class CompleteEvent {
  public:
    virtual ~CompleteEvent() = default;
    // Waits at most that long on the program's thread: WAIT_OBJECT_0 or WAIT_TIMEOUT.
    virtual uint32_t wait(uint32_t milliseconds) = 0;
};

class SpVoice {
  public:
    virtual ~SpVoice() = default;
    virtual int32_t setEventInterests(uint32_t interests) = 0;
    virtual int32_t GetVoices(std::vector<VoiceToken>& tokens) = 0;
    virtual int32_t setVoice(const VoiceToken& token) = 0;
    // Refused outside -10..10.
    virtual int32_t setRate(int32_t rate) = 0;
    virtual CompleteEvent& SpeakCompleteEvent() = 0;
    // Null: the server's sound output again. The stream must outlive its use here.
    virtual int32_t setAudioOutputStream(FileStream* stream) = 0;
    // A Windows-1252 text.
    virtual int32_t Speak(const std::string& text, uint32_t flags) = 0;
    // How many texts the server has begun to speak (its StartStream events), as far as the
    // program's thread has seen.
    virtual int streamsStarted() const = 0;
};
// Null when no server answers in time.
std::unique_ptr<SpVoice> createVoice(VoiceClass voiceClass);

}  // namespace platform::sapi5
