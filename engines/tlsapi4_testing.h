// For tests only: a look inside the SAPI 4 bridge.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tlsapi4::testing {

// The name of the mode that the last start selected ("" when none).
std::string selectedModeName();
// Texts handed to the engine since the start.
int textsSent();
// How a text is cut to fit a work buffer of limit bytes: at the last blank that fits (which is
// dropped), or at the limit when there is none.
std::vector<std::string> textParts(const std::string& text, size_t limit);

}  // namespace tlsapi4::testing
