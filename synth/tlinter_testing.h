// Test access to tlinter: a fresh state and the steps of a translation.
#pragma once

#include "synth/tlinter_internal.h"

namespace tlinter::testing {

// Drops all rules, exceptions and word state.
void reset();

}  // namespace tlinter::testing
