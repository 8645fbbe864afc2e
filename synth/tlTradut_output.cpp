// The output buffer: a WAVE image that fills with samples and is played when full and at the end.
#include <algorithm>
#include <cstring>

#include "console/tlcrt.h"
#include "synth/tlTradut_state.h"
#include "synth/tlwav.h"

namespace tlTradut {

namespace {

void put(uint8_t* at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = uint8_t(v >> (8 * i));
}

// The 44-byte header of 8-bit mono 11,025 Hz PCM; block align stays 1 as the players expect.
void writeHeader(uint8_t* image, uint32_t dataLength) {
    std::memcpy(image, "RIFF", 4);
    put(image + 4, dataLength + 36, 4);
    std::memcpy(image + 8, "WAVEfmt ", 8);
    put(image + 16, 16, 4);
    put(image + 20, 1, 2);
    put(image + 22, 1, 2);
    put(image + 24, 11025, 4);
    put(image + 28, 11025, 4);
    put(image + 32, 1, 2);
    put(image + 34, 8, 2);
    std::memcpy(image + 36, "data", 4);
    put(image + 40, dataLength, 4);
}

void waitForWave() {
    while (tlwav::waveBusy()) TlCrt::waitMessage();
}

void playAndWait(uint8_t* image, size_t imageLength) {
    tlwav::playWaveImage(image, imageLength);
    waitForWave();
}

}  // namespace

SoundOutput directOutput() {
    return {playAndWait, waitForWave};
}

void flushOutput() {
    if (state.fill == kHeaderSize || !state.output) return;
    writeHeader(state.output.get(), uint32_t(state.fill - kHeaderSize));
    if (state.sound.play) state.sound.play(state.output.get(), state.fill);
    state.fill = kHeaderSize;
}

void reserveOutput(size_t n) {
    if (state.fill + n < kOutputSize) return;
    flushOutput();
    if (state.sound.waitIdle) state.sound.waitIdle();
}

void appendSamples(const uint8_t* samples, size_t n) {
    if (!state.output) return;
    while (n > 0) {
        size_t part = std::min(n, kOutputSize - kHeaderSize - 1);
        reserveOutput(part);
        std::memcpy(state.output.get() + state.fill, samples, part);
        state.fill += part;
        samples += part;
        n -= part;
    }
}

}  // namespace tlTradut
