// The built-in voice as the speech front end uses it.
#include "speech/builtin_voice.h"

#include "synth/tlinter.h"

namespace tlwin {
namespace {
struct VoiceState {
    std::string setName;
};
VoiceState state;
}  // namespace

int32_t startBuiltInVoice(const VoiceLevel& level) {
    state.setName = level.diphoneSet;
    return 0;
}

void stopBuiltInVoice() {}

std::string builtInVoiceSetName() {
    return state.setName;
}

void speakPhrase(const std::string& phrase) {
    std::string phonemes;
    tlinter::translateText(phrase, phonemes);
}

}  // namespace tlwin
