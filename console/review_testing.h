// For tests only: the review's state back to its start values.
#pragma once

#include <cstdint>

namespace review::testing {

// No voice, empty search text, position 1, 1.
void reset();
int32_t row();
int32_t column();

}  // namespace review::testing
