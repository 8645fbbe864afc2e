/*
 * Builds 8-bit mono 11025 Hz sound images in memory for the click and the beep, and writes the
 * RIFF header that other callers also use through makeWaveHeader. The click's noise is drawn once,
 * when the state is built, and kept; the beep is built anew on each call. Both signals first wait
 * for a pending utterance, play through tlwav, then wait until speech is no longer busy.
 */
#include <array>
#include <cstring>
#include <random>

#include "console/tlcrt.h"
#include "speech/messages_testing.h"
#include "speech/tlwin.h"
#include "synth/tlwav.h"

namespace tlwin {
namespace {

constexpr uint32_t kSignalRate = 11025;
constexpr uint32_t kClickSamples = 256;
constexpr uint32_t kBeepSamples = 512;

// A short burst of noise above the silence level, then silence; drawn once.
std::array<uint8_t, kWaveHeaderSize + kClickSamples> drawClick() {
    std::array<uint8_t, kWaveHeaderSize + kClickSamples> image{};
    std::minstd_rand random(std::random_device{}());
    uint8_t* samples = image.data() + kWaveHeaderSize;
    // The first 64 samples are noise from 128 to 187, and the rest stay at the silence level of
    // 128.
    for (uint32_t i = 0; i < kClickSamples; ++i)
        samples[i] = i < 64 ? static_cast<uint8_t>(128 + random() % 60) : 128;
    return image;
}

struct SignalsState {
    std::array<uint8_t, kWaveHeaderSize + kClickSamples> click = drawClick();
};
SignalsState state;

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void waitForSound() {
    while (speechBusy()) TlCrt::waitMessage();
}

}  // namespace

void makeWaveHeader(uint8_t* image, uint32_t dataLength, uint32_t samplesPerSecond,
                    uint16_t bitsPerSample, uint16_t channels) {
    std::memcpy(image, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus
    // the data.
    put32(image + 4, dataLength + 36);
    std::memcpy(image + 8, "WAVEfmt ", 8);
    put32(image + 16, 16);
    put16(image + 20, 1);
    put16(image + 22, channels);
    put32(image + 24, samplesPerSecond);
    put32(image + 28, samplesPerSecond * channels * (bitsPerSample / 8));
    put16(image + 32, 1);
    put16(image + 34, bitsPerSample);
    std::memcpy(image + 36, "data", 4);
    put32(image + 40, dataLength);
}

void clickSound() {
    waitUtterance();
    // The click is never shortened.
    const bool cut = tlwav::waveCutPeriods;
    // The caller's setting is restored only after waitForSound, so the whole click plays and the
    // setting is kept.
    tlwav::waveCutPeriods = false;
    makeWaveHeader(state.click.data(), kClickSamples, kSignalRate, 8, 1);
    tlwav::playWaveImage(state.click.data(), state.click.size());
    waitForSound();
    tlwav::waveCutPeriods = cut;
}

void beepSound() {
    waitUtterance();
    while (TlCrt::keyPressed()) TlCrt::readKey();
    // A triangle of period 8 between 64 and the silence level.
    static constexpr uint8_t kPeriod[8] = {128, 112, 96, 80, 64, 80, 96, 112};
    std::array<uint8_t, kWaveHeaderSize + kBeepSamples> image{};
    uint8_t* samples = image.data() + kWaveHeaderSize;
    for (uint32_t i = 0; i < kBeepSamples; ++i) samples[i] = kPeriod[i % 8];
    // With a period of 8 the triangle is about 1378 Hz, and 512 samples last about 46 ms. The
    // pattern would end at 112, so the last sample is set back to the silence level.
    samples[kBeepSamples - 1] = 128;
    makeWaveHeader(image.data(), kBeepSamples, kSignalRate, 8, 1);
    tlwav::playWaveImage(image.data(), image.size());
    waitForSound();
}

namespace testing {

const uint8_t* clickImage() {
    return state.click.data();
}

}  // namespace testing
}  // namespace tlwin
