/*
 * Drives one SAPI 4 text-to-speech engine from a single file-wide state. start opens a file or
 * device destination, walks the mode enumerator to the chosen voice, selects it and registers a
 * notify sink. The two sink classes are the engine's callbacks: they reach the state through
 * current() and keep pendingTexts and audioActive, which busy and stop read. speak trims the text
 * and hands it over in parts that fit the work buffer along with a terminating zero.
 */
#include "engines/tlsapi4.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "console/tlcrt.h"
#include "engines/tlsapi4_testing.h"
#include "platform/sapi/sapi4.h"
#include "synth/tlwav.h"

namespace tlsapi4 {

using namespace platform::sapi4;

namespace {

// One byte more than the longest part, which leaves room for the terminating zero that sendPart
// writes.
constexpr size_t kWorkBufferSize = 64001;
constexpr size_t kLongestText = kWorkBufferSize - 1;

// Declared ahead so that the sink methods, declared before the state, can reach it.
struct Sapi4State;
Sapi4State& current();

class TTSNotifySink final : public NotifySink {
  public:
    int32_t AttribChanged(uint32_t) override { return 0; }
    int32_t AudioStart(uint64_t) override;
    int32_t AudioStop(uint64_t) override;
    int32_t Visual(uint64_t, char) override { return 0; }
};

class TTSBufNotifySink final : public BufNotifySink {
  public:
    int32_t TextDataDone(uint64_t, uint32_t) override;
    int32_t TextDataStarted(uint64_t) override;
    int32_t BookMark(uint64_t, uint32_t) override { return 0; }
    int32_t WordPosition(uint64_t, uint32_t) override { return 0; }
};

struct Sapi4State {
    std::shared_ptr<AudioDestination> audioDestination;
    std::shared_ptr<AudioFile> audioFile;
    std::string outputFile;
    bool toFile = false;
    std::shared_ptr<Enumerator> enumerator;
    std::unique_ptr<ModeInfo> modeInfo;
    std::shared_ptr<Central> engine;
    std::shared_ptr<TTSNotifySink> notifySink;
    std::shared_ptr<TTSBufNotifySink> bufSink;
    uint32_t registrationKey = 0;
    int32_t pendingTexts = 0;
    bool audioActive = false;
    std::vector<char> workBuffer = std::vector<char>(kWorkBufferSize);
    int textsSent = 0;
};
Sapi4State state;
Sapi4State& current() {
    return state;
}

// Audio start and stop set and clear audioActive, the second half of the busy answer.
int32_t TTSNotifySink::AudioStart(uint64_t) {
    current().audioActive = true;
    return 0;
}
int32_t TTSNotifySink::AudioStop(uint64_t) {
    current().audioActive = false;
    return 0;
}
// The count never drops below zero, so a done without a matching start leaves it at 0.
int32_t TTSBufNotifySink::TextDataDone(uint64_t, uint32_t) {
    if (current().pendingTexts > 0) --current().pendingTexts;
    return 0;
}
int32_t TTSBufNotifySink::TextDataStarted(uint64_t) {
    ++current().pendingTexts;
    return 0;
}

// Engines may change the current folder; it is put back on every way out of the start.
class KeepFolder {
  public:
    KeepFolder() { folder_ = std::filesystem::current_path(error_); }
    ~KeepFolder() {
        // Nothing is restored when the folder could not be read at construction.
        if (!error_) std::filesystem::current_path(folder_, error_);
    }

  private:
    std::filesystem::path folder_;
    std::error_code error_;
};

// Opens only the destination the output file asks for; the other pointer stays null, and
// selectMode hands the opened one to the engine.
bool openDestination() {
    if (state.toFile) {
        state.audioFile = createFileDestination();
        return state.audioFile && state.audioFile->Set(state.outputFile, 1) == kOk;
    }
    state.audioDestination = createDeviceDestination();
    return state.audioDestination != nullptr;
}

// Drops the chosen destination, enumerator, mode and engine; the sinks are dropped separately by
// the caller.
void releaseSelection() {
    state.audioDestination.reset();
    state.audioFile.reset();
    state.enumerator.reset();
    state.modeInfo.reset();
    state.engine.reset();
}

bool selectMode(int32_t voice) {
    state.modeInfo = std::make_unique<ModeInfo>();
    ModeInfo mode;
    // Calls Next voice times, so the mode left is the voice-th one. A negative result fails the
    // walk, and kNoMore ends it early.
    for (int32_t i = 0; i < voice; ++i) {
        const int32_t r = state.enumerator->Next(mode);
        if (r < 0) return false;
        if (r == kNoMore) break;
    }
    // A mode with no id fails the start.
    if (mode.modeId.empty()) return false;
    *state.modeInfo = mode;
    std::shared_ptr<AudioDestination> to = state.toFile ? state.audioFile : state.audioDestination;
    // The start goes on only when Select returns kOk and has filled engine.
    return state.enumerator->Select(state.modeInfo->modeId, state.engine, to) == kOk &&
           state.engine != nullptr;
}

bool isTrimmed(char c) {
    // Every byte up to the blank, control characters included, is trimmed; bytes above 127 are
    // kept through the unsigned compare.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string trimmed(const std::string& text) {
    size_t from = 0, to = text.size();
    while (from < to && isTrimmed(text[from])) ++from;
    while (to > from && isTrimmed(text[to - 1])) --to;
    return text.substr(from, to - from);
}

void sendPart(const std::string& part) {
    // The caller keeps each part within kLongestText, so the zero written after it still fits the
    // buffer.
    std::copy(part.begin(), part.end(), state.workBuffer.begin());
    state.workBuffer[part.size()] = '\0';
    // While earlier text is still pending, the pump runs for 20 ms before the next part is handed
    // over.
    if (state.pendingTexts > 0) TlCrt::delay(20);
    if (state.engine == nullptr) return;
    // Counted for the tests before the engine answers; a part the engine refuses silences
    // everything through sapi4Stop.
    ++state.textsSent;
    // The length passed includes the terminating zero.
    if (state.engine->TextData(0, 0, state.workBuffer.data(), part.size() + 1, state.bufSink) !=
        kOk)
        sapi4Stop();
}

}  // namespace

bool sapi4Start(int32_t voice, int32_t rate, int32_t pitch, const std::string& outputFile) {
    sapi4End();
    // sapi4End has already unregistered and released the old engine, so clearing the state drops
    // nothing still registered.
    state = {};
    state.outputFile = outputFile;
    state.toFile = !outputFile.empty();
    // Voice 0 means the first mode.
    if (voice == 0) voice = 1;
    // Restores the current folder on each return from here on.
    KeepFolder folder;
    if (!openDestination()) {
        releaseSelection();
        return false;
    }
    state.enumerator = createEnumerator();
    if (!state.enumerator) {
        releaseSelection();
        return false;
    }
    state.enumerator->Reset();
    if (!selectMode(voice)) {
        releaseSelection();
        return false;
    }
    state.bufSink = std::make_shared<TTSBufNotifySink>();
    state.notifySink = std::make_shared<TTSNotifySink>();
    // Only the notify sink is registered; the buffer sink is passed with each TextData call
    // instead.
    if (state.engine->Register(state.notifySink, state.registrationKey) != kOk) {
        state.bufSink.reset();
        state.notifySink.reset();
        releaseSelection();
        return false;
    }
    // A value of 0 leaves the engine's own speed or pitch.
    if (rate != 0) state.engine->SpeedSet(static_cast<uint32_t>(rate));
    if (pitch != 0) state.engine->PitchSet(static_cast<uint16_t>(pitch));
    return true;
}

void sapi4Speak(const std::string& text) {
    std::string t = trimmed(text);
    if (t.empty()) return;
    // A lone digit gets a full stop, so 7 is sent as 7.
    if (t.size() == 1 && t[0] >= '0' && t[0] <= '9') t += '.';
    // No text is handed over when a queued key is meant to stop sound.
    if (state.engine == nullptr || (tlwav::keyStopsSound && TlCrt::keyPressed())) return;
    // A text of 64000 bytes or less goes over as one part.
    for (const std::string& part : testing::textParts(t, kLongestText)) sendPart(part);
}

bool sapi4Busy(bool onlyPendingText) {
    // true asks only about text still in the engine; false also counts audio still playing.
    if (onlyPendingText) return state.pendingTexts > 0;
    return state.pendingTexts > 0 || state.audioActive;
}

void sapi4Stop() {
    // A text handed over but not yet heard is silenced too: its sound would start after the key.
    if ((state.audioActive || state.pendingTexts > 0) && state.engine != nullptr) {
        state.engine->AudioReset();
        TlCrt::delay(50);
        TlCrt::delay(150);
    }
    // Cleared even without an engine, so busy answers false right after a stop.
    state.audioActive = false;
    state.pendingTexts = 0;
}

void sapi4End() {
    if (state.audioFile) {
        // The file is flushed before its destination is released.
        state.audioFile->Flush();
        state.audioFile.reset();
    }
    state.audioDestination.reset();
    state.enumerator.reset();
    state.bufSink.reset();
    if (state.notifySink) {
        // UnRegister uses the key from start, is called only when a sink was registered, and runs
        // before the engine is dropped.
        if (state.engine) state.engine->UnRegister(state.registrationKey);
        state.notifySink.reset();
    }
    state.engine.reset();
}

const tlsapi::EngineBridge* sapi4Bridge() {
    static const tlsapi::EngineBridge bridge{sapi4Start, sapi4Speak, sapi4Busy, sapi4Stop,
                                             sapi4End};
    return &bridge;
}

namespace testing {

std::string selectedModeName() {
    // Empty before any mode has been selected.
    return state.modeInfo ? state.modeInfo->modeName : "";
}

int textsSent() {
    return state.textsSent;
}

std::vector<std::string> textParts(const std::string& text, size_t limit) {
    std::vector<std::string> parts;
    size_t at = 0;
    // While more than limit bytes remain, cuts at the last blank at or before at + limit and drops
    // that blank; when there is no such blank past at, cuts hard at limit bytes.
    while (text.size() - at > limit) {
        // With limit 10, aaaa bbbb cccc finds the blank at 9 and gives aaaa bbbb and cccc.
        // abcdefghij with limit 4 gives abcd, efgh and ij.
        size_t cut = text.rfind(' ', at + limit);
        if (cut == std::string::npos || cut <= at) {
            parts.push_back(text.substr(at, limit));
            at += limit;
        } else {
            parts.push_back(text.substr(at, cut - at));
            at = cut + 1;
        }
    }
    // An empty text yields one empty part.
    parts.push_back(text.substr(at));
    return parts;
}

}  // namespace testing
}  // namespace tlsapi4
