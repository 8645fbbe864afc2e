/*
 * Maps an engine kind number to its family, and each family to the bridge built into the program.
 * The dispatch asks for all four bridges once and indexes them by family.
 */
#include "engines/TLSAPI54.h"
#include "engines/bridge.h"
#include "engines/tlSapi5.h"
#include "engines/tlsapi4.h"

namespace tlsapi {

// Only 3, 5 and 54 are named; every other kind, 4 included, is SAPI 4.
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
            // There is no built-in voice package bridge here, so the dispatch fails a start of
            // kind 3.
            return nullptr;
        case EngineFamily::Sapi5:
            return tlSapi5::sapi5Bridge();
        case EngineFamily::Sapi54:
            return TLSAPI54::sapi54Bridge();
        case EngineFamily::Sapi4:
            return tlsapi4::sapi4Bridge();
    }
    return nullptr;
}

}  // namespace tlsapi
