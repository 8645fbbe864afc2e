#include "render.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>

namespace voicebuild {
namespace {

Rendering* target = nullptr;

int collect(short* wav, int count, espeak_EVENT* ev) {
    if (!target) return 0;
    if (wav && count > 0) target->samples.insert(target->samples.end(), wav, wav + count);
    for (; ev && ev->type != espeakEVENT_LIST_TERMINATED; ++ev) {
        if (ev->type != espeakEVENT_PHONEME) continue;
        // The name is not NUL-terminated when it fills all 8 bytes.
        char name[9] = {};
        std::memcpy(name, ev->id.string, 8);
        target->events.push_back({ev->sample, name});
    }
    return 0;
}

}  // namespace

bool startEspeak() {
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                 espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
    if (rate != kEspeakRate) return false;
    espeak_SetSynthCallback(collect);
    return espeak_SetVoiceByName("pt-br") == EE_OK;
}

bool useEspeakVoice(const std::string& name) {
    return espeak_SetVoiceByName(name.c_str()) == EE_OK;
}

Rendering render(const std::string& text, const Voice& voice, bool phonemes) {
    Rendering out;
    espeak_SetParameter(espeakRATE, voice.rate, 0);
    espeak_SetParameter(espeakPITCH, voice.pitch, 0);
    espeak_SetParameter(espeakRANGE, voice.range, 0);
    unsigned flags = espeakCHARS_UTF8 | (phonemes ? espeakPHONEMES : 0);
    target = &out;
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
    espeak_Synchronize();
    target = nullptr;
    return out;
}

}  // namespace voicebuild
