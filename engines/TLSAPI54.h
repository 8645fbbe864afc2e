// TLSAPI54: the SAPI 5.4 bridge (engine kind 54). A voice of the system, asked to speak
// asynchronously and watched through its complete event.
#pragma once

#include <cstdint>
#include <string>

#include "engines/bridge.h"

namespace TLSAPI54 {

// voice: from 1; 0 or past the last voice gives voice 1 at its own rate. outputFile, when not
// empty, receives the speech as a RIFF/WAVE file.
bool sapi54Start(int32_t voice, int32_t rate, const std::string& outputFile);
// An empty text is spoken as a blank.
void sapi54Speak(const std::string& text);
bool sapi54Busy();
void sapi54Stop();
void sapi54End();

const tlsapi::EngineBridge* sapi54Bridge();

}  // namespace TLSAPI54
