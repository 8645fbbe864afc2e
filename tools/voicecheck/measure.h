// voicecheck measure: the built-in voice against espeak-ng pt-br on the same sentences.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace voicecheck {

// Starts the built-in synthesizer on the built data at a speed level (main.cpp).
bool startOurs(const std::filesystem::path& share, int level, std::filesystem::path& windows);
// The built-in voice speaking a UTF-8 text, 8-bit samples at 11,025 Hz.
std::vector<uint8_t> speakOurs(const std::string& utf8);

// Prints the figures for every sentence of the file and their summary; with `wavs` set,
// writes each sentence's three renderings there for listening and spectrograms.
int measure(const std::filesystem::path& share, int level, const std::string& sentences,
            const std::string& other, const std::string& wavs);

}  // namespace voicecheck
