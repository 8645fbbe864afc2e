#include "engines/tlSapi5.h"

#include "engines/sapi5_unit.h"

namespace tlSapi5 {
namespace {
sapi5unit::Sapi5State state;
}  // namespace

bool sapi5Start(int32_t voice, int32_t rate, const std::string& outputFile) {
    return sapi5unit::start(state, platform::sapi5::VoiceClass::Sapi5, voice, rate, outputFile);
}
void sapi5Speak(const std::string& text) {
    sapi5unit::speak(state, text);
}
bool sapi5Busy() {
    return sapi5unit::busy(state);
}
void sapi5Stop() {
    sapi5unit::stop(state);
}
void sapi5End() {
    sapi5unit::end(state);
}

const tlsapi::EngineBridge* sapi5Bridge() {
    // The pitch is not used by this engine, nor the choice of what busy asks.
    static const tlsapi::EngineBridge bridge{
        [](int32_t voice, int32_t rate, int32_t, const std::string& outputFile) {
            return sapi5Start(voice, rate, outputFile);
        },
        sapi5Speak, [](bool) { return sapi5Busy(); }, sapi5Stop, sapi5End};
    return &bridge;
}

}  // namespace tlSapi5
