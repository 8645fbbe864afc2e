#include "platform/waveout/waveout.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/pump/pump_sources.h"
#include "platform/waveout/audio_device.h"
#include "platform/waveout/waveout_testing.h"

namespace platform {

// SDL's queue has no per-buffer notice: a buffer is finished once the queue has fallen to the
// bytes queued after it. The pumps ask when that will be and let us post the notices.
//
// Closing only pauses the SDL device and keeps it for the next open of the same format: SDL's
// own close waits for its audio thread and lets two chunks drain, far too slow for a key that
// stops speech. It is really closed when another format or another user needs the device.
struct WaveDevice final : PumpSource {
    struct Pending {
        WaveHeader* header;
        uint64_t endAt;  // bytes written up to and including this buffer
    };
    bool open = false;
    SDL_AudioDeviceID id = 0;  // kept, paused, while closed
    SDL_AudioSpec spec{};
    Window target = nullptr;
    uint32_t bytesPerSec = 0;
    uint16_t blockAlign = 1;
    uint64_t written = 0;
    std::deque<Pending> pending;

    uint64_t consumed() const { return written - SDL_GetQueuedAudioSize(id); }
    int msUntilDue() override;
    void service() override;
    void finish(WaveHeader* header);
};

namespace {
// Never destroyed: it is a pump source, and the pumps still run from the end-of-program
// handlers, after static destructors have started.
WaveDevice& device = *new WaveDevice;
std::vector<PcmFormat>& opened = *new std::vector<PcmFormat>;

// Floor for an estimated wait, so a device that takes whole chunks is not polled in a loop.
constexpr int kMinWaitMs = 5;

// Chunks of at most about 12 ms. A sound queued on a device that is playing silence waits for
// the chunk being played to end, so a key's echo starts within one chunk, and a reset is heard
// within one too. Shorter chunks only wake the audio thread more often.
uint16_t chunkSamples(uint32_t rate) {
    uint16_t samples = 64;
    while (samples < 8192 && samples * 2u <= rate / 80) samples *= 2;
    return samples;
}

bool sdlFormat(const PcmFormat& f, SDL_AudioFormat* out) {
    if (f.formatTag != WAVE_FORMAT_PCM || f.channels < 1 || f.channels > 8) return false;
    if (f.samplesPerSec < 1000 || f.samplesPerSec > 384000) return false;
    switch (f.bitsPerSample) {
        case 8:
            *out = AUDIO_U8;
            return true;
        case 16:
            *out = AUDIO_S16LSB;
            return true;
        case 32:
            *out = AUDIO_S32LSB;
            return true;
        default:
            return false;
    }
}

bool valid(WaveOut d) {
    return d == &device && device.open;
}

void closeIdle() {
    if (device.open || device.id == 0) return;
    dropIdleAudioDevice(&device);
    SDL_CloseAudioDevice(device.id);
    device.id = 0;
}

// At the end of the program the device is closed properly, so that it plays (or, for the disk
// driver, writes) what it still holds.
void closeAtExit() {
    if (device.id != 0) SDL_CloseAudioDevice(device.id);
    device.id = 0;
}

SDL_AudioSpec wanted(const PcmFormat& format, SDL_AudioFormat sdl) {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.samplesPerSec);
    want.format = sdl;
    want.channels = static_cast<uint8_t>(format.channels);
    want.samples = chunkSamples(format.samplesPerSec);
    return want;
}

bool sameSpec(const SDL_AudioSpec& a, const SDL_AudioSpec& b) {
    return a.freq == b.freq && a.format == b.format && a.channels == b.channels &&
           a.samples == b.samples;
}

// The kept device when it fits (and SDL still has it), else a fresh one; 0 when none opens.
SDL_AudioDeviceID deviceFor(const SDL_AudioSpec& want) {
    if (device.id != 0 && SDL_GetAudioDeviceStatus(device.id) == SDL_AUDIO_STOPPED) device.id = 0;
    if (device.id != 0 && sameSpec(device.spec, want)) return device.id;
    closeIdle();
    static const bool closesAtExit = std::atexit(closeAtExit) == 0;
    (void)closesAtExit;
    device.id = SDL_OpenAudioDevice(nullptr, 0, &want, &device.spec, 0);
    return device.id;
}

}  // namespace

int WaveDevice::msUntilDue() {
    if (pending.empty()) return -1;
    const uint64_t done = consumed();
    const uint64_t end = pending.front().endAt;
    if (end <= done) return 0;
    const uint64_t ms = ((end - done) * 1000 + bytesPerSec - 1) / bytesPerSec;
    return static_cast<int>(std::clamp<uint64_t>(ms, kMinWaitMs, 60000));
}

void WaveDevice::finish(WaveHeader* header) {
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    postMessage(target, MM_WOM_DONE, reinterpret_cast<uintptr_t>(this),
                reinterpret_cast<intptr_t>(header));
}

void WaveDevice::service() {
    while (!pending.empty() && msUntilDue() == 0) {
        WaveHeader* header = pending.front().header;
        pending.pop_front();
        finish(header);
    }
}

int waveOutOpen(WaveOut* out, const PcmFormat& format, Window target) {
    if (out == nullptr) return MMSYSERR_INVALPARAM;
    *out = nullptr;
    SDL_AudioFormat sdl = 0;
    if (!sdlFormat(format, &sdl)) return WAVERR_BADFORMAT;
    if (!initAudio()) return MMSYSERR_NODRIVER;
    if (device.open || !claimAudioDevice(&device)) return MMSYSERR_ALLOCATED;
    if (deviceFor(wanted(format, sdl)) == 0) {
        releaseAudioDevice(&device);
        return MMSYSERR_BADDEVICEID;
    }
    dropIdleAudioDevice(&device);
    device.open = true;
    device.target = target;
    device.blockAlign = static_cast<uint16_t>(format.channels * (format.bitsPerSample / 8));
    device.bytesPerSec = format.samplesPerSec * device.blockAlign;
    device.written = 0;
    device.pending.clear();
    SDL_ClearQueuedAudio(device.id);
    SDL_PauseAudioDevice(device.id, 0);
    addPumpSource(&device);
    *out = &device;
    opened.push_back(format);
    return MMSYSERR_NOERROR;
}

int waveOutPrepareHeader(WaveOut d, WaveHeader* header) {
    if (!valid(d)) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

int waveOutWrite(WaveOut d, WaveHeader* header) {
    if (!valid(d)) return MMSYSERR_INVALHANDLE;
    if (header == nullptr) return MMSYSERR_INVALPARAM;
    if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    // A partial sample frame would shift every later sound on the device.
    uint32_t bytes = header->dwBufferLength - header->dwBufferLength % d->blockAlign;
    if (bytes > 0 && SDL_QueueAudio(d->id, header->lpData, bytes) == 0) d->written += bytes;
    d->pending.push_back({header, d->written});
    return MMSYSERR_NOERROR;
}

int waveOutUnprepareHeader(WaveOut d, WaveHeader* header) {
    if (!valid(d)) return MMSYSERR_INVALHANDLE;
    if (header == nullptr) return MMSYSERR_INVALPARAM;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

int waveOutReset(WaveOut d) {
    if (!valid(d)) return MMSYSERR_INVALHANDLE;
    SDL_ClearQueuedAudio(d->id);
    while (!d->pending.empty()) {
        WaveHeader* header = d->pending.front().header;
        d->pending.pop_front();
        d->finish(header);
    }
    return MMSYSERR_NOERROR;
}

int waveOutClose(WaveOut d) {
    if (!valid(d)) return MMSYSERR_INVALHANDLE;
    if (!d->pending.empty()) return WAVERR_STILLPLAYING;
    removePumpSource(d);
    SDL_PauseAudioDevice(d->id, 1);
    SDL_ClearQueuedAudio(d->id);
    d->open = false;
    releaseAudioDevice(d);
    holdIdleAudioDevice(d, closeIdle);
    return MMSYSERR_NOERROR;
}

namespace waveout_testing {

const std::vector<PcmFormat>& openLog() {
    return opened;
}
void clearOpenLog() {
    opened.clear();
}
bool deviceOpen() {
    return device.open;
}
uint64_t bytesWritten() {
    return device.open ? device.written : 0;
}
uint64_t bytesPlayed() {
    return device.open ? device.consumed() : 0;
}
uint32_t chunkFrames() {
    return device.open ? device.spec.samples : 0;
}
void closeIdleDevice() {
    closeIdle();
}

}  // namespace waveout_testing
}  // namespace platform
