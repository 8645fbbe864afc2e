/*
 * Drives one SAPI 5 voice held in a caller's Sapi5State. start builds and configures it, speak
 * queues text asynchronously, busy tests its complete event, stop purges, and end waits for it and
 * releases it. Every start first ends whatever the state held.
 */
#include "engines/sapi5_unit.h"

#include <vector>

#include "console/tlcrt.h"
#include "platform/window/window.h"

namespace sapi5unit {

using namespace platform::sapi5;

namespace {
constexpr uint32_t kEveryEvent = 33790;
constexpr uint32_t kWaitMs = 20;
}  // namespace

bool start(Sapi5State& s, VoiceClass voiceClass, int32_t voice, int32_t rate,
           const std::string& outputFile) {
    // Ends the previous voice, waiting for it to finish, before the state is cleared.
    end(s);
    s = {};
    s.voice = createVoice(voiceClass);
    if (!s.voice) return false;
    s.voice->setEventInterests(kEveryEvent);
    std::vector<VoiceToken> tokens;
    if (s.voice->GetVoices(tokens) != kOk) return false;
    s.voiceCount = static_cast<int32_t>(tokens.size());
    if (s.voiceCount == 0) return false;
    // A number outside 1..voiceCount, such as 0 or 4 with three voices, takes voice 1 and sets the
    // rate to 0.
    if (voice < 1 || voice > s.voiceCount) {
        voice = 1;
        rate = 0;
    }
    if (s.voice->setVoice(tokens[voice - 1]) != kOk) return false;
    s.voice->setRate(rate);  // a rate the voice refuses leaves its own
    // The event belongs to the voice; end clears this pointer before it releases the voice.
    s.completeEvent = &s.voice->SpeakCompleteEvent();
    if (!outputFile.empty()) {
        s.fileStream = createFileStream(voiceClass);
        // The voice is kept in the state even when the file cannot be opened or attached; the next
        // start or end releases it.
        if (s.fileStream->Open(outputFile, SSFMCreateForWrite, true) != kOk ||
            s.voice->setAudioOutputStream(s.fileStream.get()) != kOk)
            return false;
    }
    s.voiceNumber = voice;
    return true;
}

void speak(Sapi5State& s, const std::string& text) {
    if (!s.voice) return;
    const std::string said = text.empty() ? " " : text;
    if (s.voice->Speak(said, SVSFlagsAsync | SVSFIsNotXML) != kOk) platform::beep();
}

bool busy(Sapi5State& s) {
    // Busy only while the event stays unsignalled for 20 ms, so each busy call can block that
    // long; with no event the voice counts as not busy.
    if (s.completeEvent == nullptr || s.completeEvent->wait(kWaitMs) != WAIT_TIMEOUT) return false;
    // Each busy answer also posts a wake message to the console window.
    TlCrt::postToConsole(platform::WM_WAKE_ENGINE);
    return true;
}

void stop(Sapi5State& s) {
    if (!s.voice) return;
    // A blank spoken with the purge flag drops whatever the voice still had queued.
    s.voice->Speak(" ", SVSFPurgeBeforeSpeak);
    TlCrt::delay(50);
}

void end(Sapi5State& s) {
    while (busy(s)) TlCrt::delay(300);
    if (s.fileStream) {
        // The stream is detached from the voice before it is closed.
        if (s.voice) s.voice->setAudioOutputStream(nullptr);
        s.fileStream->Close();
        s.fileStream.reset();
    }
    s.completeEvent = nullptr;
    s.voice.reset();
}

}  // namespace sapi5unit
