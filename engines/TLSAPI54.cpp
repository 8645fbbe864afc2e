#include "engines/TLSAPI54.h"

#include "engines/sapi5_unit.h"

namespace TLSAPI54 {
namespace {
sapi5unit::Sapi5State state;
}  // namespace

bool sapi54Start(int32_t voice, int32_t rate, const std::string& outputFile) {
    return sapi5unit::start(state, platform::sapi5::VoiceClass::Sapi54, voice, rate, outputFile);
}
void sapi54Speak(const std::string& text) {
    sapi5unit::speak(state, text);
}
bool sapi54Busy() {
    return sapi5unit::busy(state);
}
void sapi54Stop() {
    sapi5unit::stop(state);
}
void sapi54End() {
    sapi5unit::end(state);
}

const tlsapi::EngineBridge* sapi54Bridge() {
    // The pitch is not used by this engine, nor the choice of what busy asks.
    static const tlsapi::EngineBridge bridge{
        [](int32_t voice, int32_t rate, int32_t, const std::string& outputFile) {
            return sapi54Start(voice, rate, outputFile);
        },
        sapi54Speak, [](bool) { return sapi54Busy(); }, sapi54Stop, sapi54End};
    return &bridge;
}

}  // namespace TLSAPI54
