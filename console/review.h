// Screen review: walks a review position over the console screen by character, word, line and
// field, finds text, jumps to a row and column, and reads ranges aloud, without changing the
// screen. The console cannot speak by itself: the speech front end hands it a voice (setVoice).
//
// Text is Windows-1252 bytes; rows and columns are 1-based.
#pragma once

#include <cstdint>
#include <string>

namespace review {

// What the review says and plays. Each missing function is silence (beepSound, when missing,
// still throws away the keys typed ahead).
struct Voice {
    void (*speakText)(const std::string& text) = nullptr;
    void (*spellText)(const std::string& text) = nullptr;
    void (*speakChar)(uint8_t c) = nullptr;
    void (*playMessage)(const std::string& code) = nullptr;
    void (*clickSound)() = nullptr;
    void (*beepSound)() = nullptr;
    bool (*speechBusy)() = nullptr;
    bool (*externalEngineActive)() = nullptr;
};
void setVoice(const Voice& voice);

// Runs the review from the cursor until Esc; the cursor is put back afterwards.
void screenReview();

}  // namespace review
