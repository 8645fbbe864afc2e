// The process's one espeak-ng instance (it is global and not reentrant), shared by the speech
// API stand-ins: its voices, and the synthesis of one text at a time into 16-bit mono samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::espeak {

struct VoiceInfo {
    std::string name;        // "Portuguese_(Brazil)"
    std::string identifier;  // the voice file, "roa/pt-BR"
    std::string language;    // "pt-br"
};

// Starts espeak-ng once; false when the library or its data cannot be used.
bool start();
// Samples per second of everything synthesize hands out (22,050).
int sampleRate();
// Brazilian Portuguese first, then the other Portuguese voices, then the rest in espeak-ng's
// own order.
const std::vector<VoiceInfo>& voices();

// espeak-ng's own scales: rate in words per minute (80 to 450), pitch 0 to 100 (50 is the
// voice's normal pitch).
constexpr int kMinRate = 80, kMaxRate = 450, kNormalRate = 175;
constexpr int kNormalPitch = 50;

struct Settings {
    std::string voice;  // identifier; empty: Brazilian Portuguese
    int rate = kNormalRate;
    int pitch = kNormalPitch;
};

// Receives each piece of samples as it is made; returns false to stop the synthesis there.
using SampleSink = std::function<bool(const int16_t* samples, size_t count)>;

// Synthesizes a Windows-1252 text with the settings, on the calling thread; other callers wait.
// False when it could not be synthesized (stopping early through the sink is no failure).
bool synthesize(const std::string& text, const Settings& settings, const SampleSink& sink);

}  // namespace platform::espeak
