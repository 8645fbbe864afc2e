// For tests: the media commands the launcher sent, in order, while recording is on.
#pragma once

#include <string>
#include <vector>

namespace SonaTeca::testing {

// Clears the log, the reply and the results; recording starts or stops.
void recordMci(bool on);
const std::vector<std::string>& sentMci();
// As if the last command had replied this.
void setMciReply(const std::string& text);

}  // namespace SonaTeca::testing
