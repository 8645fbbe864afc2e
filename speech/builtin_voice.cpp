// The built-in diphone voice as the speech front end uses it.
#include "speech/builtin_voice.h"

#include "console/tlcrt.h"
#include "speech/tlwin.h"
#include "synth/tlTradut.h"
#include "synth/tlinter.h"

namespace tlwin {
namespace {

// What translateText takes of one phrase.
constexpr size_t kPhraseChars = 999;

void waitSpeechEnd() {
    while (speechBusy()) TlCrt::waitMessage();
}

}  // namespace

int32_t startBuiltInVoice(const VoiceLevel& level) {
    tlTradut::diphoneSetName = level.diphoneSet;
    tlTradut::setDiphoneParams(level.cut, level.fewest, level.wordPause);
    // The voice's sound goes out like every other sound here: a key stops it.
    tlTradut::setSoundOutput({playSoundImage, waitSpeechEnd});
    const int32_t code = tlTradut::startDiphoneSynth();
    letterFolder = tlTradut::letterFolder;
    return code;
}

void stopBuiltInVoice() {
    tlTradut::stopDiphoneSynth();
}

std::string builtInVoiceSetName() {
    return tlTradut::diphoneSetName;
}

std::string builtInVoiceMissing() {
    return tlTradut::missingPath;
}

void speakPhrase(const std::string& phrase) {
    tlTradut::speakPhonemes(tlinter::translateText(phrase.substr(0, kPhraseChars)), false);
}

}  // namespace tlwin
