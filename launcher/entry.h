// A line typed by the user, each key read aloud; Esc gives up (empty). Stands in for the spoken
// line input and the spoken file chooser, which take its place once they exist.
#pragma once

#include <string>

namespace SonaTeca {

std::string readEntryLine();

}  // namespace SonaTeca
