#include "platform/waveout/audio_device.h"

#include <SDL.h>

namespace platform {
namespace {
struct AudioDeviceState {
    const void* owner = nullptr;
};
AudioDeviceState state;
}  // namespace

bool initAudio() {
    if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

bool claimAudioDevice(const void* owner) {
    if (state.owner != nullptr && state.owner != owner) return false;
    state.owner = owner;
    return true;
}

void releaseAudioDevice(const void* owner) {
    if (state.owner == owner) state.owner = nullptr;
}

bool audioDeviceClaimed() {
    return state.owner != nullptr;
}

}  // namespace platform
