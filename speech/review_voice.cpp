// The screen review lives in the console, below this unit: it speaks through the voice given here.
#include "console/review.h"
#include "console/tlcrt.h"
#include "speech/tlwin.h"

namespace tlwin {

void installReviewVoice() {
    review::Voice v;
    v.speakText = speakText;
    v.spellText = spellText;
    v.speakChar = speakChar;
    v.playMessage = playMessage;
    v.clickSound = clickSound;
    v.beepSound = beepSound;
    v.speechBusy = speechBusy;
    v.externalEngineActive = [] { return externalEngineActive; };
    review::setVoice(v);
}

bool reviewKey(uint8_t code) {
    return TlCrt::isReviewKey(code);
}

void reviewScreen() {
    installReviewVoice();
    review::screenReview();
}

}  // namespace tlwin
