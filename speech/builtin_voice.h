// Inside tlwin: what the speech front end asks of the built-in diphone voice.
#pragma once

#include <cstdint>
#include <string>

namespace tlwin {

// The settings of one speed level that belong to the voice.
struct VoiceLevel {
    std::string diphoneSet;  // at most 8 characters
    int32_t cut = 0, fewest = 0, wordPause = 0;
};

// 0 ready; 1 a folder or the database could not be opened; 2 rules or exceptions unreadable.
int32_t startBuiltInVoice(const VoiceLevel& level);
void stopBuiltInVoice();
std::string builtInVoiceSetName();
// The folder or file that was missing when the voice last failed to start (disk name).
std::string builtInVoiceMissing();
// Translates a phrase to phonemes and speaks them; returns when played or cut by a key.
void speakPhrase(const std::string& phrase);

}  // namespace tlwin
