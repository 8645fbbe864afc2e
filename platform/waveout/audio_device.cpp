/*
 * Keeps a process-wide record, with no lock, of the owner (an opaque pointer) that holds the SDL
 * audio device. It also records one owner that keeps its own device open while idle, with a
 * function that closes it. A claim by any other owner calls that function first.
 * soundDeviceProblem probes the device by opening and closing it.
 */
#include "platform/waveout/audio_device.h"

#include <SDL.h>

#include <string>

namespace platform {
namespace {
struct AudioDeviceState {
    const void* owner = nullptr;
    const void* idleOwner = nullptr;
    void (*closeIdle)() = nullptr;
};
AudioDeviceState state;
}  // namespace

bool initAudio() {
    if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

std::string soundDeviceProblem() {
    if (!initAudio()) return SDL_GetError();
    // A device that is already open proves itself.
    if (state.owner != nullptr || state.idleOwner != nullptr) return {};
    SDL_AudioSpec want{};
    want.freq = 11025;
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (id == 0) {
        std::string why = SDL_GetError();
        return why.empty() ? std::string("no sound device") : why;
    }
    SDL_CloseAudioDevice(id);
    return {};
}

bool claimAudioDevice(const void* owner) {
    // The current holder may claim again.
    if (state.owner != nullptr && state.owner != owner) return false;
    // The record is cleared before the call, so a closer that calls dropIdleAudioDevice itself
    // finds it already empty.
    if (state.closeIdle != nullptr && state.idleOwner != owner) {
        void (*close)() = state.closeIdle;
        state.closeIdle = nullptr;
        state.idleOwner = nullptr;
        close();
    }
    state.owner = owner;
    return true;
}

void releaseAudioDevice(const void* owner) {
    if (state.owner == owner) state.owner = nullptr;
}

bool audioDeviceClaimed() {
    return state.owner != nullptr;
}

void holdIdleAudioDevice(const void* owner, void (*closeIdle)()) {
    // Only one idle owner is kept: a second call replaces the first without closing it.
    state.idleOwner = owner;
    state.closeIdle = closeIdle;
}

void dropIdleAudioDevice(const void* owner) {
    if (state.idleOwner != owner) return;
    state.idleOwner = nullptr;
    state.closeIdle = nullptr;
}

}  // namespace platform
