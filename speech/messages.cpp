/*
 * Plays recorded wave files for message codes, single characters and dial tones, taking each from
 * one of three folders set elsewhere. playMessage and speakChar first wait out any pending
 * utterance, and playMessage passes a replay of itself to rememberSaying.
 */
#include <string>

#include "console/tlcrt.h"
#include "speech/messages_testing.h"
#include "speech/tlwin.h"
#include "synth/tlwav.h"

namespace tlwin {

std::string messageFolder;
std::string commonMessageFolder;
std::string letterFolder;
bool externalEngineActive = false;
// So that the first sound makes sure nothing is still speaking.
bool utterancePending = true;
bool speechInterrupted = false;

namespace {

// Waits after each tone; the tones keep their pitch.
void playDialTone(char c) {
    // The star's file uses X in its name.
    tlwav::playWaveFile(letterFolder + "dtmf_" + (c == '*' ? 'X' : c) + ".wav");
    while (speechBusy()) TlCrt::waitMessage();
    TlCrt::delay(100);
}

}  // namespace

void playMessage(const std::string& code) {
    if (code.empty()) return;
    waitUtterance();
    // Codes starting with an underscore come from the common folder: "_DEL" plays
    // commonMessageFolder + "_DEL.wav".
    const std::string& folder = code[0] == '_' ? commonMessageFolder : messageFolder;
    tlwav::playWaveFile(folder + code + ".wav");
    rememberSaying([code] { playMessage(code); });
}

void speakChar(uint8_t c) {
    waitUtterance();
    // Files are named by the byte's decimal value, so 'A' plays _65.wav.
    tlwav::playWaveFile(letterFolder + "_" + std::to_string(c) + ".wav");
}

void spellText(const std::string& text) {
    for (char c : text) {
        if (TlCrt::keyPressed() || TlCrt::silenced()) return;
        speakChar(static_cast<uint8_t>(c));
    }
}

uint8_t readKeyEcho() {
    const uint8_t key = TlCrt::readKey();
    stopSpeech();
    speakChar(key);
    return key;
}

void playDialTones(const std::string& text) {
    const bool raise = tlwav::waveRaiseRate;
    // Rate raising is turned off for the tones and restored after them; a comma pauses one second
    // and other characters are skipped.
    tlwav::waveRaiseRate = false;
    for (char c : text) {
        if (c == '#' || c == '*' || (c >= '0' && c <= '9'))
            playDialTone(c);
        else if (c == ',')
            TlCrt::delay(1000);
    }
    tlwav::waveRaiseRate = raise;
}

namespace testing {

void resetMessages() {
    messageFolder.clear();
    commonMessageFolder.clear();
    letterFolder.clear();
    externalEngineActive = false;
    utterancePending = true;
    speechInterrupted = false;
    forgetSaying();
}

}  // namespace testing
}  // namespace tlwin
