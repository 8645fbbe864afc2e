#include "platform/pump/pump_sources.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {
struct PumpSourcesState {
    std::vector<PumpSource*> sources;
};
// Never destroyed: the pumps still run from the end-of-program handlers, after static
// destructors have started.
PumpSourcesState& state = *new PumpSourcesState;
}  // namespace

void addPumpSource(PumpSource* source) {
    if (std::find(state.sources.begin(), state.sources.end(), source) == state.sources.end())
        state.sources.push_back(source);
}

void removePumpSource(PumpSource* source) { std::erase(state.sources, source); }

int msUntilNextDue() {
    int best = -1;
    for (PumpSource* s : state.sources) {
        int due = s->msUntilDue();
        if (due >= 0 && (best < 0 || due < best)) best = due;
    }
    return best;
}

void serviceDueSources() {
    // Copy: a source may remove itself while being serviced.
    std::vector<PumpSource*> now = state.sources;
    for (PumpSource* s : now)
        if (s->msUntilDue() == 0) s->service();
}

}  // namespace platform
