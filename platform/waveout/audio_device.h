// The machine's one SDL audio device, shared by the wave output and the looping tones: whoever
// opens it claims it first, so the other gets a "device in use" answer instead of a second
// device writing over the first.
#pragma once

#include <string>

namespace platform {

// Starts SDL's audio subsystem once; false when the machine has no usable sound driver.
bool initAudio();

// Empty when a sound device opens; otherwise why not (the audio library's words). The program
// runs on without sound and says so.
std::string soundDeviceProblem();

// True when owner now holds the device (or already held it). A device somebody else keeps open
// while idle is closed first.
bool claimAudioDevice(const void* owner);
// Only the holder can give it back.
void releaseAudioDevice(const void* owner);
bool audioDeviceClaimed();

// An owner that keeps its SDL device open between uses says so, with how to close it when
// another owner claims the device; it takes that back when it uses or closes the device itself.
void holdIdleAudioDevice(const void* owner, void (*closeIdle)());
void dropIdleAudioDevice(const void* owner);

}  // namespace platform
