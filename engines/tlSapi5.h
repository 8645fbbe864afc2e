// tlSapi5: the SAPI 5 bridge (engine kind 5). A voice of the system, asked to speak
// asynchronously and watched through its complete event.
#pragma once

#include <cstdint>
#include <string>

#include "engines/bridge.h"

namespace tlSapi5 {

// voice: from 1; 0 or past the last voice gives voice 1 at its own rate. outputFile, when not
// empty, receives the speech as a RIFF/WAVE file.
bool sapi5Start(int32_t voice, int32_t rate, const std::string& outputFile);
// An empty text is spoken as a blank.
void sapi5Speak(const std::string& text);
bool sapi5Busy();
void sapi5Stop();
void sapi5End();

const tlsapi::EngineBridge* sapi5Bridge();

}  // namespace tlSapi5
