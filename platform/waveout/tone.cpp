#include "platform/waveout/tone.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/waveout/audio_device.h"

namespace platform {
namespace {
struct ToneState {
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    // Shared with the audio thread; touched only under SDL_LockAudioDevice.
    std::vector<uint8_t> data;
    size_t position = 0;
    bool looping = false;
    bool playing = false;
    uint8_t silence = 0;
};
// Never destroyed: the audio thread may still read it while the process ends.
ToneState& state = *new ToneState;

uint32_t le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void SDLCALL fill(void*, Uint8* stream, int len) {
    size_t n = static_cast<size_t>(len);
    size_t done = 0;
    while (done < n) {
        if (!state.playing || state.data.empty()) {
            std::memset(stream + done, state.silence, n - done);
            return;
        }
        size_t take = std::min(n - done, state.data.size() - state.position);
        std::memcpy(stream + done, state.data.data() + state.position, take);
        done += take;
        state.position += take;
        if (state.position >= state.data.size()) {
            state.position = 0;
            if (!state.looping) state.playing = false;
        }
    }
}

struct WaveImage {
    SDL_AudioFormat format = 0;
    int rate = 0, channels = 0;
    const uint8_t* samples = nullptr;
    size_t size = 0;
};

bool parse(const uint8_t* image, size_t size, WaveImage& w) {
    if (!image || size < 12 || std::memcmp(image, "RIFF", 4) || std::memcmp(image + 8, "WAVE", 4))
        return false;
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= size) {
        uint32_t len = le32(image + at + 4);
        const uint8_t* body = image + at + 8;
        size_t avail = size - at - 8;
        if (!std::memcmp(image + at, "fmt ", 4) && len >= 16 && avail >= 16) {
            if (le16(body) != 1) return false;  // PCM only
            w.channels = le16(body + 2);
            w.rate = static_cast<int>(le32(body + 4));
            int bits = le16(body + 14);
            if (bits == 8)
                w.format = AUDIO_U8;
            else if (bits == 16)
                w.format = AUDIO_S16LSB;
            else
                return false;
            haveFormat = true;
        } else if (!std::memcmp(image + at, "data", 4)) {
            w.samples = body;
            w.size = std::min<size_t>(len, avail);
            return haveFormat && w.channels > 0 && w.rate > 0;
        }
        at += 8 + len + (len & 1);
    }
    return false;
}

void giveBack() {
    releaseAudioDevice(&state);
    holdIdleAudioDevice(&state, closeSoundDevice);
}

bool start(const uint8_t* image, size_t size, bool loop) {
    WaveImage w;
    if (!parse(image, size, w) || w.size == 0) return false;
    if (!initAudio()) return false;
    // One device at a time: while the wave output has it, there is no tone.
    if (!claimAudioDevice(&state)) return false;
    dropIdleAudioDevice(&state);
    bool same = state.device && state.spec.freq == w.rate && state.spec.format == w.format &&
                state.spec.channels == w.channels;
    if (!same) {
        if (state.device) SDL_CloseAudioDevice(state.device);
        state.device = 0;
        SDL_AudioSpec want{};
        want.freq = w.rate;
        want.format = w.format;
        want.channels = static_cast<Uint8>(w.channels);
        want.samples = 512;
        want.callback = fill;
        state.device = SDL_OpenAudioDevice(nullptr, 0, &want, &state.spec, 0);
        if (!state.device) {
            releaseAudioDevice(&state);
            return false;
        }
        state.silence = state.spec.silence;
    }
    SDL_LockAudioDevice(state.device);
    state.data.assign(w.samples, w.samples + w.size);
    state.position = 0;
    state.looping = loop;
    state.playing = true;
    SDL_UnlockAudioDevice(state.device);
    SDL_PauseAudioDevice(state.device, 0);
    // A sound played once must not keep the wave output waiting: the device is given back at
    // once and only kept while idle, so speech that starts now closes it.
    if (!loop) giveBack();
    return true;
}
}  // namespace

bool playSoundLooping(const uint8_t* image, size_t size) {
    return start(image, size, true);
}

bool playSoundOnce(const uint8_t* image, size_t size) {
    return start(image, size, false);
}

void stopSound() {
    if (!state.device) return;
    SDL_LockAudioDevice(state.device);
    state.playing = false;
    state.data.clear();
    SDL_UnlockAudioDevice(state.device);
    // Paused, the device goes on producing silence, so the next tone starts at once; kept
    // only until the wave output wants the device.
    SDL_PauseAudioDevice(state.device, 1);
    giveBack();
}

void closeSoundDevice() {
    if (!state.device) return;
    SDL_CloseAudioDevice(state.device);
    state.device = 0;
    state.data.clear();
    state.playing = false;
    dropIdleAudioDevice(&state);
    releaseAudioDevice(&state);
}

bool soundPlaying() {
    if (!state.device) return false;
    SDL_LockAudioDevice(state.device);
    bool p = state.playing;
    SDL_UnlockAudioDevice(state.device);
    return p;
}

}  // namespace platform
