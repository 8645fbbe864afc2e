// Helpers for the tlinter tests: small rules and exceptions files, one word at a time.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "synth/tlinter_testing.h"

namespace tlinter_fixture {

inline void fresh() {
    tlinter::testing::reset();
}

// Writes `text` to a fresh file in the temporary folder and returns its path. The process id
// keeps tests that run side by side from writing over each other's files.
inline std::string writeFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tlinter_" + std::to_string(::getpid()) + "_" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

inline bool loadRulesText(const std::string& text) {
    return tlinter::loadRules(writeFile("rules.rgr", text));
}

inline bool loadExceptionsText(const std::string& text) {
    return tlinter::loadExceptions(writeFile("except.exc", text));
}

// Reads the first word of `prepared` into the word state.
inline std::string firstWord(const std::string& prepared) {
    std::size_t position = 0;
    tlinter::nextWord(prepared, position);
    return tlinter::currentWord();
}

inline std::string dataFile(const std::string& name) {
    return std::string(SONATECA_SOURCE_DIR) + "/data/" + name;
}

}  // namespace tlinter_fixture
