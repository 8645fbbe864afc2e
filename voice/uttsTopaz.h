// uttsTopaz: the voice package as an engine. Text goes through the front end to MBROLA lines,
// the renderer turns them into 16-bit 16 kHz samples, and those go to the wave output or to a
// WAVE file.
#pragma once

#include <cstdint>
#include <string>

namespace uttsTopaz {

// Why the last start failed (one of four texts), for whoever wants to show it.
extern std::string voiceErrorText;

// Loads the renderer and its database and every data file; empty arguments take the defaults
// ("br4", "portug.nrl", ...). True when ready to speak.
bool voicePackageStart(std::string database, std::string rulesFile, std::string exceptionsFile,
                       std::string abbreviationsFile, std::string prosodyFile,
                       std::string diphoneListFile);
// A WAVE file for the next start to write speech into instead of the sound device ("" device).
void voicePackageSetOutputFile(const std::string& fileName);
// They multiply every duration and every pitch target from the next text on.
void voicePackageSetFactors(double durationFactor, double pitchFactor);
// Speaks the text; returns once every sample is with the wave output or in the file. False when
// the renderer reported an error on a line or the file could not be written.
bool voicePackageSpeak(const std::string& text);
void voicePackageStop();
bool voicePackageBusy();
// Finishes the output file, frees the data and releases the renderer.
void voicePackageEnd();

void fillVoiceWaveHeader(uint8_t* destination, uint32_t samplesPerSecond, uint16_t bitsPerSample,
                         uint16_t channels, uint32_t dataSize);

}  // namespace uttsTopaz
