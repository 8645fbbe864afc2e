// Stands in for the Windows profile functions (GetPrivateProfileString) and the Windows folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The Windows folder: $TELUVA_WINDIR when set, else $XDG_CONFIG_HOME/teluva, else
// ~/.config/teluva. Ends with the path separator.
std::string windowsFolder();

// The file a profile name stands for: a name without a folder lies in the Windows folder. The
// file name is matched without regard to case. Empty when no such file exists.
std::string profilePath(std::string_view fileName);

// The value of key in [section] of the profile file, like GetPrivateProfileString: section and
// key match without regard to case, blanks around the value are removed (and one pair of
// enclosing quotes), a missing file, section or key gives the default. bufferSize counts the
// terminating zero as Windows does: at most bufferSize - 1 characters come back.
std::string profileString(std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::string_view fileName,
                          size_t bufferSize = 255);

}  // namespace platform

namespace platform {

// The family's data folder beside the program, as the disk names it (like the folder values of the
// profile file), without a final separator: the nearest share/teluva at or above the program's
// folder (<prefix>/share/teluva for <prefix>/bin/sonateca; share/teluva at the top of the build
// tree). When there is none, <program folder>/../share/teluva, so that a failure can name it.
// $TELUVA_DATA replaces it.
std::string dataFolder();

// "@" in a value read from the profile file: a leading "@" and each "@/" stand for the family's
// program folder, which is the file's TELUVA/PGMTELUVA or, when that is empty or itself starts
// with "@", dataFolder(). Each "@" of the value is expanded once, so the expansion always ends.
std::string expandFamilyFolder(const std::string& value, std::string_view fileName);

}  // namespace platform
