// What the files layer's own sources share; not for the rest of the program.
#pragma once

#include <string>
#include <vector>

namespace platform::files::detail {

// Converts a disk name when every character of it has a Windows-1252 form.
bool exactFromUtf8(const std::string& utf8, std::string& text);
// Best readable form of any disk name: bytes that are not UTF-8 are taken as Windows-1252 (an old
// disk's names), characters outside the code page become "_".
std::string readableFromUtf8(const std::string& utf8);

unsigned char upperCase(unsigned char c);
std::string upperCase(const std::string& text);
bool sameNameNoCase(const std::string& a, const std::string& b);
// "*" and "?" against a name, without regard to case; a name without "." also matches as if it
// ended with one, so "*.*" lists every name.
bool wildcardMatch(const std::string& pattern, const std::string& name);

// The 8.3 names of all the names of one folder, in the same order, all different.
std::vector<std::string> shortNames(const std::vector<std::string>& names);

// The program's name for one entry of a folder given by its absolute disk path.
std::string programName(const std::string& diskFolder, const std::string& diskName);
// The absolute, normalised form of a disk path, used as a folder's key.
std::string folderKey(const std::string& diskFolder);

}  // namespace platform::files::detail
