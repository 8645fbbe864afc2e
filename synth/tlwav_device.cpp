/*
 * Owns the wave device and its pool of four buffers. selectWaveFormat waits for sound of another
 * format to end and then opens the device, whose done notices reach waveDoneHandler through the
 * console hook. queueWaveChunk copies a piece into the next pool buffer and writes it to the
 * device. queuedCount rises with each write and falls with each done notice. waveBusy, called in a
 * wait loop, closes the device as soon as the count reaches 0 or a key waits, so a device must be
 * opened again before the next piece is queued.
 */
#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/tlcrt.h"
#include "synth/tlwav_state.h"
#include "synth/tlwav_testing.h"

namespace tlwav {

bool keyStopsSound = true;
bool waveRaiseRate = false;
bool waveCutPeriods = false;

TlwavState state;

namespace {

// The console passes the finished header's address as lParam.
void hookHandler(platform::Window, uintptr_t, intptr_t lParam) {
    waveDoneHandler(reinterpret_cast<platform::WaveHeader*>(lParam));
}

// blockAlign is bytes per frame: 16-bit stereo gives 2 * 2 = 4, so at 22050 Hz avgBytesPerSec is
// 88200.
platform::PcmFormat currentPcmFormat() {
    platform::PcmFormat f;
    f.channels = static_cast<uint16_t>(state.channels);
    f.samplesPerSec = state.rate;
    f.bitsPerSample = static_cast<uint16_t>(state.bits);
    f.blockAlign = static_cast<uint16_t>(state.channels * (state.bits / 8));
    f.avgBytesPerSec = f.blockAlign * state.rate;
    return f;
}

// Only these four codes have text; any other code gives empty text, so waveDoneHandler prints
// nothing but still waits for a line.
std::string_view unprepareErrorText(int code) {
    switch (code) {
        case 5:
            return "Specified device handle is invalid.";
        case 6:
            return "No device driver is present.";
        case 7:
            return "Unable to allocate or lock memory.";
        case 33:
            return "The data block pointed to by the pwh parameter is still in queue";
        default:
            return {};
    }
}

// dwUser holds the 1-based pool index that queueWaveChunk stored. A header that is not that pool
// slot answers null and is ignored.
platform::WaveHeader* poolHeaderOf(platform::WaveHeader* header) {
    uintptr_t index = header->dwUser;
    if (index < 1 || index > kBufferCount) return nullptr;
    platform::WaveHeader* own = &state.headers[index - 1];
    return own == header ? own : nullptr;
}

}  // namespace

int openWaveDevice() {
    // An open device is kept whatever its format; selectWaveFormat closes it first when the format
    // changes.
    if (state.device != nullptr) return platform::MMSYSERR_NOERROR;
    // Notices go to the console window, so it must exist before the device does.
    TlCrt::openConsole();
    if (TlCrt::consoleWindow == nullptr) return platform::MMSYSERR_INVALPARAM;
    const platform::PcmFormat format = currentPcmFormat();
    TlCrt::waveDoneHook = {hookHandler, true};
    int result = platform::MMSYSERR_NOERROR;
    // While the device is allocated elsewhere it tries up to 100 times, 100 ms apart, about ten
    // seconds in all; any other result ends the loop at once.
    for (int tries = 1;; ++tries) {
        result = platform::waveOutOpen(&state.device, format, TlCrt::consoleWindow);
        if (result != platform::MMSYSERR_ALLOCATED || tries >= 100) break;
        TlCrt::delay(100);
    }
    if (result != platform::MMSYSERR_NOERROR) state.device = nullptr;
    return result;
}

int selectWaveFormat(uint32_t rate, uint32_t bits, uint32_t channels) {
    if (rate != state.rate || bits != state.bits || channels != state.channels) {
        // The last waveBusy closes the device: the queue is empty, or a key stopped it.
        while (waveBusy()) TlCrt::waitMessage();
    }
    state.rate = rate;
    state.bits = bits;
    state.channels = channels;
    return openWaveDevice();
}

bool queueWaveChunk(const uint8_t* source, uint32_t n) {
    // With all four buffers queued, it waits up to 40 rounds of 50 ms, about two seconds, for a
    // done notice to free one.
    for (int passes = 0; state.queuedCount >= kBufferCount && passes < 40; ++passes) {
        TlCrt::processMessages();
        TlCrt::delay(50);
    }
    if (state.queuedCount >= kBufferCount || n == 0) return false;
    n = std::min(n, kBufferSize);
    const int32_t previous = state.lastBuffer;
    ++state.queuedCount;
    // Cycles 1, 2, 3, 4, 1: from 0 or 4 it gives 1, and from 2 it gives 3.
    state.lastBuffer = state.lastBuffer % kBufferCount + 1;
    uint8_t* block = state.pool[state.lastBuffer - 1].data();
    const bool eightBitMono = state.bits == 8 && state.channels == 1;
    // Short pieces are padded with the format's silence.
    if (n < kMinimumBuffer) std::memset(block + n, state.bits == 8 ? 0x80 : 0, kMinimumBuffer - n);
    std::memcpy(block, source, n);
    // A short 8-bit mono piece ends on 0x80, the midpoint of unsigned samples.
    if (eightBitMono && n != kBufferSize) block[n - 1] = 0x80;

    platform::WaveHeader& header = state.headers[state.lastBuffer - 1];
    header = {};
    header.lpData = block;
    // The device always gets at least kMinimumBuffer bytes; the padding written above fills the
    // gap.
    header.dwBufferLength = std::max(n, kMinimumBuffer);
    header.dwUser = static_cast<uintptr_t>(state.lastBuffer);
    if (platform::waveOutPrepareHeader(state.device, &header) == platform::MMSYSERR_NOERROR) {
        if (platform::waveOutWrite(state.device, &header) == platform::MMSYSERR_NOERROR)
            return true;
        platform::waveOutUnprepareHeader(state.device, &header);
    }
    // Given up: the count and the index go back, or the count would never fall to 0.
    --state.queuedCount;
    state.lastBuffer = previous;
    return false;
}

void waveDoneHandler(platform::WaveHeader* header) {
    if (header == nullptr) return;
    platform::WaveHeader* own = poolHeaderOf(header);
    if (own == nullptr) return;
    int result = platform::waveOutUnprepareHeader(state.device, own);
    if (result != platform::MMSYSERR_NOERROR) {
        std::string_view text = unprepareErrorText(result);
        if (!text.empty()) {
            TlCrt::write(text);
            TlCrt::flush();
        }
        // Any unprepare failure waits for a line of input before going on.
        TlCrt::readLn();
    }
    // The count never drops below 0, even for an extra notice.
    if (state.queuedCount > 0) --state.queuedCount;
}

void stopWave() {
    if (state.device == nullptr) return;
    if (state.queuedCount > 0) platform::waveOutReset(state.device);
    // The reset's notices are handled here, which brings the count to 0.
    TlCrt::processMessages();
    platform::waveOutClose(state.device);
    TlCrt::processMessages();
    state.device = nullptr;
}

// Waiting notices are handled first, so the count is current. With keyStopsSound on, a key or
// silencing closes the device, and that ends the wait loops in selectWaveFormat and playWaveFile.
bool waveBusy() {
    TlCrt::processMessages();
    if ((keyStopsSound && (TlCrt::keyPressed() || TlCrt::silenced())) || state.queuedCount == 0)
        stopWave();
    return state.queuedCount > 0;
}

namespace testing {

// Closes any open device and puts the switches, format and counters back to their start values;
// the pool bytes are left as they are.
void reset() {
    if (state.device != nullptr) {
        platform::waveOutReset(state.device);
        TlCrt::processMessages();
        platform::waveOutClose(state.device);
        state.device = nullptr;
    }
    keyStopsSound = true;
    waveRaiseRate = false;
    waveCutPeriods = false;
    state.rate = state.bits = state.channels = 0;
    state.queuedCount = 0;
    state.lastBuffer = 0;
    state.headers = {};
}

bool deviceOpen() {
    return state.device != nullptr;
}
WaveFormatFields currentFormat() {
    return {state.rate, static_cast<uint16_t>(state.bits), static_cast<uint16_t>(state.channels)};
}
int32_t queuedCount() {
    return state.queuedCount;
}
int32_t lastBuffer() {
    return state.lastBuffer;
}
// index is 1-based, as in lastBuffer and dwUser.
const uint8_t* poolData(int index) {
    return state.pool[index - 1].data();
}
const platform::WaveHeader& poolHeader(int index) {
    return state.headers[index - 1];
}

}  // namespace testing
}  // namespace tlwav
