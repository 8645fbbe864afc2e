#include "engines/bridge.h"
#include "engines/tlgamaro.h"

namespace tlsapi {

EngineFamily familyOf(int32_t kind) {
    switch (kind) {
        case 3:
            return EngineFamily::VoicePackage;
        case 5:
            return EngineFamily::Sapi5;
        case 54:
            return EngineFamily::Sapi54;
        default:
            return EngineFamily::Sapi4;
    }
}

// Each bridge hands out its EngineBridge here as it is built in.
const EngineBridge* builtInBridge(EngineFamily family) {
    switch (family) {
        case EngineFamily::VoicePackage:
            return &tlgamaro::voicePackageBridge();
        case EngineFamily::Sapi5:
        case EngineFamily::Sapi54:
        case EngineFamily::Sapi4:
            return nullptr;
    }
    return nullptr;
}

}  // namespace tlsapi
