// Helpers for the voice tests: fixture files in the temporary folder, Windows-1252 literals.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "voice/uttsText.h"

namespace voice_fixture {

// Writes `text` (bytes as given) to a file of this process and returns its path.
inline std::string writeFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("voice_" + std::to_string(::getpid()) + "_" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// A UTF-8 literal as the Windows-1252 bytes the voice works in.
inline std::string cp(const std::string& utf8) {
    return uttsText::cp(utf8);
}

}  // namespace voice_fixture
