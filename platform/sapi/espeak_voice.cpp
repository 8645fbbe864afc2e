/*
 * Wraps the one global espeak-ng instance. It starts once, on first use, and lists its voices with
 * Brazilian Portuguese first. Each synthesis runs under a mutex, with the caller's sink kept in
 * shared state for the library's callback to feed samples into.
 */
#include "platform/sapi/espeak_voice.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <mutex>

#include "platform/window/codepage.h"

namespace platform::espeak {
namespace {

struct EspeakState {
    std::mutex use;  // one synthesis at a time
    std::once_flag startOnce;
    bool started = false;
    int rate = 22050;
    std::vector<VoiceInfo> voices;
    const SampleSink* sink = nullptr;  // of the synthesis under way
    bool stopped = false;
};
EspeakState& state = *new EspeakState;  // used by library threads until the very end

int collect(short* wav, int count, espeak_EVENT*) {
    // Returning 1 tells espeak-ng to abort. Once the sink has refused, later pieces of the same
    // synthesis are dropped without calling it.
    if (state.stopped) return 1;
    if (wav != nullptr && count > 0 && !(*state.sink)(wav, static_cast<size_t>(count))) {
        state.stopped = true;
        return 1;
    }
    return 0;
}

int rank(const VoiceInfo& v) {
    if (v.language == "pt-br") return 0;
    if (v.language.rfind("pt", 0) == 0) return 1;
    return 2;
}

void listVoices() {
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (; list != nullptr && *list != nullptr; ++list) {
        const espeak_VOICE* v = *list;
        if (v->name == nullptr || v->identifier == nullptr || v->languages == nullptr) continue;
        // languages: a priority byte, then the name, for each language the voice speaks.
        state.voices.push_back({v->name, v->identifier, v->languages + 1});
    }
    std::stable_sort(state.voices.begin(), state.voices.end(),
                     [](const VoiceInfo& a, const VoiceInfo& b) { return rank(a) < rank(b); });
}

void startOnce() {
    // Synchronous output hands samples to collect instead of playing them. The answer is the
    // sample rate; when it is not positive, rate stays 22050 and started stays false.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, 0);
    if (rate <= 0) return;
    state.rate = rate;
    espeak_SetSynthCallback(collect);
    listVoices();
    state.started = !state.voices.empty();
}

}  // namespace

bool start() {
    std::call_once(state.startOnce, startOnce);
    return state.started;
}

int sampleRate() {
    return state.rate;
}

const std::vector<VoiceInfo>& voices() {
    start();
    return state.voices;
}

bool synthesize(const std::string& text, const Settings& settings, const SampleSink& sink) {
    if (!start()) return false;
    std::lock_guard lock(state.use);
    // A name espeak-ng does not know is retried as a language code. Out-of-range settings are
    // clamped, so a rate of 500 becomes 450 and a pitch of -5 becomes 0.
    const std::string voice = settings.voice.empty() ? "pt-br" : settings.voice;
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
        espeak_VOICE wanted{};
        wanted.languages = voice.c_str();
        if (espeak_SetVoiceByProperties(&wanted) != EE_OK) return false;
    }
    espeak_SetParameter(espeakRATE, std::clamp(settings.rate, kMinRate, kMaxRate), 0);
    espeak_SetParameter(espeakPITCH, std::clamp(settings.pitch, 0, 100), 0);
    const std::string utf8 = cp1252ToUtf8(text);
    state.sink = &sink;
    state.stopped = false;
    // The length counts the terminating zero. The sink pointer collect uses is valid only until it
    // is cleared below, and all of this happens under the lock.
    const espeak_ERROR e = espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                        espeakCHARS_UTF8, nullptr, nullptr);
    if (e == EE_OK) espeak_Synchronize();
    state.sink = nullptr;
    return e == EE_OK;
}

}  // namespace platform::espeak
