// Stands in for the simple sound call (sndPlaySound with SND_ASYNC | SND_MEMORY | SND_LOOP,
// and sndPlaySound(NULL) to stop): plays a RIFF/WAVE image from memory, looping, until stopped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Plays the PCM WAVE image (8 or 16 bits, any rate and channel count) over and over, in the
// background, until stopSound. The image is copied. False when it cannot be played (no sound
// device, not a WAVE image); nothing else happens then.
bool playSoundLooping(const uint8_t* image, size_t size);
// Plays the image once, in the background.
bool playSoundOnce(const uint8_t* image, size_t size);
// Stops whatever playSoundLooping or playSoundOnce started.
void stopSound();
bool soundPlaying();
// Stops and lets the sound device go (it is opened again by the next sound).
void closeSoundDevice();

}  // namespace platform
