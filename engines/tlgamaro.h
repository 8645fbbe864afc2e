// tlgamaro: the voice package's bridge. Finds the package's data files from TOPAZTTS in
// TELUVA.INI and turns the generic rate and pitch into the package's duration and pitch factors.
#pragma once

#include <cstdint>
#include <string>

#include "engines/bridge.h"

namespace tlgamaro {

// How the bridge reads TELUVA.INI (section, key) -> value with "@" expanded. The speech front
// end hands its reader in before it starts an engine; the keys are read once, at the first need.
using SettingsReader = std::string (*)(const std::string& section, const std::string& key);
void setSettingsReader(SettingsReader reader);

// The configuration as read: the database name and the five data files.
struct VoicePackageFiles {
    std::string database, rules, exceptions, abbreviations, prosody, diphones;
};
const VoicePackageFiles& voicePackageFiles();

bool voicePackageStartBridge(int32_t rate, int32_t pitch, const std::string& outputFile);
void voicePackageSpeakBridge(const std::string& text);
bool voicePackageBusyBridge();
void voicePackageStopBridge();
void voicePackageEndBridge();

// What the dispatch calls for kind 3.
const tlsapi::EngineBridge& voicePackageBridge();

}  // namespace tlgamaro
