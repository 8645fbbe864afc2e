// tlsapi4: the SAPI 4 bridge. Picks an engine mode by number, hands it texts, learns from two
// notification sinks whether it is still working, and stops or releases it.
#pragma once

#include <cstdint>
#include <string>

#include "engines/bridge.h"

namespace tlsapi4 {

// voice: the mode number from 1 (0 is 1; past the last mode, the last one). outputFile, when
// not empty, receives the speech as a RIFF/WAVE file instead of the sound device.
bool sapi4Start(int32_t voice, int32_t rate, int32_t pitch, const std::string& outputFile);
// Sends the text (blanks and control characters at its ends removed); a text longer than the
// work buffer goes in parts cut at blanks.
void sapi4Speak(const std::string& text);
// onlyPendingText: a text is still being processed; otherwise also: audio is still playing.
bool sapi4Busy(bool onlyPendingText);
void sapi4Stop();
void sapi4End();

const tlsapi::EngineBridge* sapi4Bridge();

}  // namespace tlsapi4
