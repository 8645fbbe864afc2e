// Inside the SAPI 4 stand-in: where an engine's samples go, on the program's thread. The two
// audio destinations implement it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sapi/sapi4.h"

namespace platform::sapi4 {

class SampleOutput {
  public:
    virtual ~SampleOutput() = default;
    // Takes the samples (16-bit mono at espeak-ng's rate); false when it cannot now (the wave
    // device is in use elsewhere): try again later.
    virtual bool write(const int16_t* samples, size_t count) = 0;
    // A text is finished.
    virtual void endOfText() {}
    // Samples heard since the last call.
    virtual uint64_t takePlayed() = 0;
    // Sound still to be heard.
    virtual bool playing() const = 0;
    // Some of it has been heard and is waiting for takePlayed.
    virtual bool heardSome() const = 0;
    // Silence at once.
    virtual void reset() = 0;
    // Nothing more to play for now: let the device go.
    virtual void idle() = 0;
};

// The output behind a destination made by createDeviceDestination or createFileDestination.
SampleOutput* outputOf(AudioDestination* destination);

}  // namespace platform::sapi4
