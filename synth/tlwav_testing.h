// For tests only: a fresh tlwav and a look at its device and pool.
#pragma once

#include <cstdint>

#include "platform/waveout/waveout.h"
#include "synth/tlwav.h"

namespace tlwav::testing {

// Closes the device and puts the switches, the counts and the format back to their start values.
void reset();

bool deviceOpen();
WaveFormatFields currentFormat();
int32_t queuedCount();
int32_t lastBuffer();
// Pool pair 1 to 4.
const uint8_t* poolData(int index);
const platform::WaveHeader& poolHeader(int index);

}  // namespace tlwav::testing
