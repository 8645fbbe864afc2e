#include "console/tlcrt.h"
#include "engines/tlsapi.h"
#include "speech/tlwin.h"
#include "synth/tlwav.h"

namespace tlwin {

bool speechBusy() {
    // The key is left for the caller; Ctrl alone silences the same way.
    if (TlCrt::keyPressed() || TlCrt::silenced()) {
        stopSpeech();
        return false;
    }
    if (externalEngineActive) return tlwav::waveBusy() || tlsapi::engineBusy(false);
    return tlwav::waveBusy();
}

void stopSpeech() {
    tlwav::stopWave();
    speechInterrupted = true;
    // The voice package is always told, busy or not.
    if (externalEngineActive && (tlsapi::engineBusy(false) || tlsapi::engineKind == 3))
        tlsapi::engineStop();
    TlCrt::postToConsole(platform::WM_WAKE_SPEECH);
}

void waitUtterance() {
    if (!utterancePending) return;
    while (speechBusy()) TlCrt::waitMessage();
    utterancePending = false;
}

void playSoundImage(uint8_t* image, size_t imageLength) {
    waitUtterance();
    tlwav::playWaveImage(image, imageLength);
    while (speechBusy()) TlCrt::waitMessage();
}

}  // namespace tlwin
