// For tests: a fresh tlTradut, and what its lookups found.
#pragma once

#include "synth/tlTradut_state.h"

namespace tlTradut::testing {

// Stops the synthesizer if it runs and puts every setting back to its start value.
void reset();
inline LookupCount& lookups() { return state.count; }
inline size_t indexCount() { return state.indexCount; }
inline int32_t cutLength() { return state.cutLength; }
inline int32_t minimumLength() { return state.minimumLength; }
inline int32_t wordPause() { return state.wordPause; }

}  // namespace tlTradut::testing
