// Presses a key (X) as soon as the sound device has taken some of a sound: a user cutting speech
// short. It lives as long as the test needs it.
#pragma once

#include <SDL.h>

#include "console/testing.h"
#include "platform/pump/pump_sources.h"
#include "platform/waveout/waveout_testing.h"

namespace sound_test {

struct KeyWhenPlaying : platform::PumpSource {
    KeyWhenPlaying() { platform::addPumpSource(this); }
    ~KeyWhenPlaying() override { platform::removePumpSource(this); }
    int msUntilDue() override {
        if (fired) return -1;
        namespace wt = platform::waveout_testing;
        return wt::deviceOpen() && wt::bytesPlayed() > 0 ? 0 : 1;
    }
    void service() override {
        fired = true;
        TlCrt::testing::pressKey(SDL_SCANCODE_X);
    }
    bool fired = false;
};

}  // namespace sound_test
