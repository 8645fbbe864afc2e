// For tests only: the pauses speakText and pauseUnlessKey took.
#pragma once

#include <cstdint>
#include <vector>

namespace tlwin::testing {

struct PauseTaken {
    int32_t ms;     // asked for
    int32_t steps;  // 50 ms steps actually waited
    bool operator==(const PauseTaken&) const = default;
};

// Starts (or stops) noting every pause; the list starts empty.
void recordPauses(bool on);
const std::vector<PauseTaken>& pausesTaken();

}  // namespace tlwin::testing
