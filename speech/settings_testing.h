// For tests only: the speech settings back to their load-time state.
#pragma once

#include <string>

namespace tlwin::testing {

// Speech ended, pauses 0, no engine.
void resetSpeech();
// Stands for the folder that was current at load.
void setStartFolder(const std::string& folder);

}  // namespace tlwin::testing
