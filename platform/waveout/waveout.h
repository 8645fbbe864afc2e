// Stands in for the wave-out device (open, prepare, write, unprepare, reset, close and the
// MM_WOM_DONE notice of each finished buffer) over the SDL2 audio queue.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

namespace platform {

// Results, numbered as the system numbers them.
enum : int {
    MMSYSERR_NOERROR = 0,
    MMSYSERR_ERROR = 1,
    MMSYSERR_BADDEVICEID = 2,
    MMSYSERR_ALLOCATED = 4,
    MMSYSERR_INVALHANDLE = 5,
    MMSYSERR_NODRIVER = 6,
    MMSYSERR_NOMEM = 7,
    MMSYSERR_INVALPARAM = 11,
    WAVERR_BADFORMAT = 32,
    WAVERR_STILLPLAYING = 33,
    WAVERR_UNPREPARED = 34,
};

constexpr uint16_t WAVE_FORMAT_PCM = 1;

// The PCM part of the format record.
struct PcmFormat {
    uint16_t formatTag = WAVE_FORMAT_PCM;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

constexpr uint32_t WHDR_DONE = 0x01;
constexpr uint32_t WHDR_PREPARED = 0x02;
constexpr uint32_t WHDR_INQUEUE = 0x10;

// One buffer handed to the device; it comes back in the lParam of MM_WOM_DONE.
struct WaveHeader {
    uint8_t* lpData = nullptr;
    uint32_t dwBufferLength = 0;
    uint32_t dwBytesRecorded = 0;
    uintptr_t dwUser = 0;
    uint32_t dwFlags = 0;
    uint32_t dwLoops = 0;
    WaveHeader* lpNext = nullptr;
    uintptr_t reserved = 0;
};

struct WaveDevice;
using WaveOut = WaveDevice*;

// Opens the one audio device with this format; finished buffers are posted to target as
// MM_WOM_DONE (wParam the device, lParam the header). MMSYSERR_ALLOCATED while the device is
// held by anybody else, MMSYSERR_NODRIVER when the machine has no sound at all.
int waveOutOpen(WaveOut* device, const PcmFormat& format, Window target);
int waveOutPrepareHeader(WaveOut device, WaveHeader* header);
// Queues the buffer; it must stay untouched until its MM_WOM_DONE.
int waveOutWrite(WaveOut device, WaveHeader* header);
// WAVERR_STILLPLAYING while the buffer is still queued.
int waveOutUnprepareHeader(WaveOut device, WaveHeader* header);
// Stops at once and returns every queued buffer (their notices are posted now).
int waveOutReset(WaveOut device);
// WAVERR_STILLPLAYING while buffers are queued.
int waveOutClose(WaveOut device);

}  // namespace platform
