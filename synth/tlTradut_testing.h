// For tests: a fresh tlTradut, and what its lookups found.
#pragma once

#include "synth/tlTradut_state.h"

namespace tlTradut::testing {

// Stops the synthesizer if it runs and puts every setting back to its start value.
void reset();
inline LookupCount& lookups() {
    return state.count;
}
inline size_t indexCount() {
    return state.indexCount;
}

}  // namespace tlTradut::testing
