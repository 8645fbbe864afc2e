// For tests only: a fresh engine dispatch, and bridges put in place of the built-in ones.
#pragma once

#include "engines/bridge.h"

namespace tlsapi::testing {

// engineKind back to 4 and the built-in bridges back in place.
void reset();
// Routes the family to this bridge (null: no engine of that family).
void setBridge(EngineFamily family, const EngineBridge* bridge);

}  // namespace tlsapi::testing
