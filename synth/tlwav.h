// tlwav: wave output. Every sound the program plays itself goes out here: RIFF/WAVE files,
// RIFF/WAVE images in memory and bare samples, cut into pieces and fed to the wave device
// through a pool of four buffers. A key waiting in the console queue stops the sound at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/waveout/waveout.h"

namespace tlwav {

// Switches other units read and set directly.
extern bool keyStopsSound;   // a waiting key stops sound (on)
extern bool waveRaiseRate;   // play at 1.5 times the sample rate (off)
extern bool waveCutPeriods;  // shorten mono sound by dropping every other pitch period (off)

// Plays a RIFF/WAVE file to its end or to a key. 0 played, stopped or empty; -1 file missing
// or not accepted; otherwise the device's open error.
int playWaveFile(const std::string& fileName);

// Queues bare samples and returns once the last piece is queued. 0 or the device's open error.
// With waveCutPeriods on and mono sound, the samples are shortened in place.
int playWaveBuffer(uint8_t* samples, uint32_t length, uint32_t sampleRate, uint16_t bitsPerSample,
                   uint16_t channels);

// Queues the data of a RIFF/WAVE image of imageLength bytes; nothing when it does not parse.
void playWaveImage(uint8_t* image, size_t imageLength);

// The three fields of a format record that are used.
struct WaveFormatFields {
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    uint16_t channels = 0;
};

// Finds the data chunk of an image of imageLength bytes, never looking past its end.
// totalLength is where the data ends, counted from the image start.
bool parseWaveImage(const uint8_t* image, size_t imageLength, uint32_t& totalLength,
                    WaveFormatFields& format, const uint8_t*& data, uint32_t& dataLength);

// True while a buffer is queued; handles notices first, and stops the sound when a key waits
// or nothing is queued. Loop on it with a wait for the next message in between.
bool waveBusy();
void stopWave();

// The console hands each finished buffer here (MM_WOM_DONE).
void waveDoneHandler(platform::WaveHeader* header);

}  // namespace tlwav
