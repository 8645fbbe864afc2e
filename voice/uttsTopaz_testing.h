// For tests only: the engine's state.
#pragma once

#include <string>

namespace uttsTopaz::testing {

bool writingToFile();
double durationFactor();
double pitchFactor();
// The database path the last start gave the renderer.
const std::string& lastDatabasePath();

}  // namespace uttsTopaz::testing
