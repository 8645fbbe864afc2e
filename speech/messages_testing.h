// For tests only: the spoken-message state back to its start values.
#pragma once

#include <cstdint>

namespace tlwin::testing {

// Folders empty, no engine, an utterance pending, not interrupted. The click keeps its samples.
void resetMessages();
// Nothing said yet, for the repeat key (resetMessages does it too).
void forgetSaying();
// The 300-byte click image (header and samples).
const uint8_t* clickImage();

}  // namespace tlwin::testing
