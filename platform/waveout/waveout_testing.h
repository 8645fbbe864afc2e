// For tests only: a look at the wave device from outside.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/waveout/waveout.h"

namespace platform::waveout_testing {

// Every format the device was opened with, in order, since the start.
const std::vector<PcmFormat>& openLog();
void clearOpenLog();
bool deviceOpen();
// Bytes handed to SDL since the device opened, and how many of them it has taken.
uint64_t bytesWritten();
uint64_t bytesPlayed();
// Sample frames SDL takes at a time (its chunk) on the open device.
uint32_t chunkFrames();
// Really closes the SDL device kept open between sounds (the disk driver then finishes its file).
void closeIdleDevice();

}  // namespace platform::waveout_testing
