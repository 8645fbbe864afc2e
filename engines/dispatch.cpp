/*
 * Routes each engine operation to the bridge of the family of engineKind, filling the table of
 * bridges from builtInBridge at the first lookup. A family without a bridge makes start fail, and
 * the other operations then do nothing or report not busy.
 */
#include <array>

#include "console/tlcrt.h"
#include "engines/bridge.h"
#include "engines/tlsapi.h"
#include "engines/tlsapi_testing.h"

namespace tlsapi {

int32_t engineKind = 4;

namespace {

struct DispatchState {
    bool bridgesSet = false;
    std::array<const EngineBridge*, kEngineFamilies> bridges{};
};
DispatchState state;

const EngineBridge* bridge() {
    if (!state.bridgesSet) {
        for (int f = 0; f < kEngineFamilies; ++f)
            state.bridges[f] = builtInBridge(static_cast<EngineFamily>(f));
        state.bridgesSet = true;
    }
    return state.bridges[static_cast<int>(familyOf(engineKind))];
}

}  // namespace

bool engineStart(int32_t voice, int32_t rate, int32_t pitch, int32_t kind,
                 const std::string& outputFile) {
    // The kind is stored before the lookup so the bridge chosen is this start's, and it stays
    // stored even when the start fails.
    engineKind = kind;
    const EngineBridge* b = bridge();
    // On success, the start returns only after polling every 50 ms until the engine reports no
    // pending text.
    if (b == nullptr || !b->start(voice, rate, pitch, outputFile)) return false;
    while (engineBusy(true)) TlCrt::delay(50);
    return true;
}

void engineSpeak(const std::string& text) {
    if (const EngineBridge* b = bridge()) b->speak(text);
}

bool engineBusy(bool onlyPendingText) {
    TlCrt::processMessages();
    const EngineBridge* b = bridge();
    return b != nullptr && b->busy(onlyPendingText);
}

void engineStop() {
    if (const EngineBridge* b = bridge()) b->stop();
}

void engineEnd() {
    if (const EngineBridge* b = bridge()) b->end();
}

namespace testing {

void reset() {
    engineKind = 4;
    // Clearing bridgesSet makes the next lookup rebuild the table from the built-in bridges.
    state = {};
}

void setBridge(EngineFamily family, const EngineBridge* b) {
    // The table is filled first, so the later lazy fill cannot overwrite the bridge set here.
    bridge();
    state.bridges[static_cast<int>(family)] = b;
}

}  // namespace testing
}  // namespace tlsapi
