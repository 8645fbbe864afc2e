// The code that the SAPI 5 and SAPI 5.4 bridges share: the same steps over the voice and file
// stream classes of each, with a state of each unit's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sapi/sapi5.h"

namespace sapi5unit {

struct Sapi5State {
    std::unique_ptr<platform::sapi5::SpVoice> voice;
    std::unique_ptr<platform::sapi5::FileStream> fileStream;
    platform::sapi5::CompleteEvent* completeEvent = nullptr;
    int32_t voiceCount = 0;
    int32_t voiceNumber = 0;
};

bool start(Sapi5State& s, platform::sapi5::VoiceClass voiceClass, int32_t voice, int32_t rate,
           const std::string& outputFile);
void speak(Sapi5State& s, const std::string& text);
bool busy(Sapi5State& s);
void stop(Sapi5State& s);
void end(Sapi5State& s);

}  // namespace sapi5unit
