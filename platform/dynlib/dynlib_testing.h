// For tests only: load a given file in place of a Windows library name.
#pragma once

#include <string>

namespace platform::testing {

// An empty path ends the substitution.
void substituteLibrary(const std::string& windowsName, const std::string& path);

}  // namespace platform::testing
