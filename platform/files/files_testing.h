// Test access to the files layer's state.
#pragma once

namespace platform::files::testing {

// Forgets every stand-in name given out so far.
void reset();

}  // namespace platform::files::testing
