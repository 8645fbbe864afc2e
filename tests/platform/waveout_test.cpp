// The wave device over SDL's audio queue: buffers reach the device in order, each comes back as
// MM_WOM_DONE through the pumps, and waiting for it sleeps instead of spinning.
#include "platform/waveout/waveout.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/pump/pump_sources.h"
#include "platform/waveout/audio_device.h"
#include "platform/waveout/tone.h"
#include "platform/waveout/waveout_testing.h"
#include "platform/window/window.h"
#include "support/sound_capture.h"

namespace {

using namespace platform;
using sound_test::Bytes;

struct Notice {
    uintptr_t device;
    WaveHeader* header;
};
std::vector<Notice> notices;

intptr_t recordingProc(Window w, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg == MM_WOM_DONE) {
        notices.push_back({wParam, reinterpret_cast<WaveHeader*>(lParam)});
        return 0;
    }
    return defaultWindowProc(w, msg, wParam, lParam);
}

PcmFormat pcm(uint32_t rate, uint16_t bits, uint16_t channels) {
    PcmFormat f;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = f.blockAlign * rate;
    return f;
}

class WaveOutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        notices.clear();
        ASSERT_TRUE(initVideo());
        ASSERT_TRUE(registerClass("WaveOutTest", recordingProc));
        window = createWindow("WaveOutTest", "wave", 64, 64);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        if (device != nullptr) {
            waveOutReset(device);
            waveOutClose(device);
        }
        destroyWindow(window);
        pumpAll();
    }
    void pumpAll() {
        Message m;
        while (peekMessage(m)) dispatchMessage(m);
    }
    // Sleeps between looks; returns how many times it had to wait.
    int waitForNotices(size_t count) {
        int waits = 0;
        while (notices.size() < count && waits < 10000) {
            waitMessage();
            ++waits;
            pumpAll();
        }
        return waits;
    }
    WaveHeader header(Bytes& samples) {
        WaveHeader h;
        h.lpData = samples.data();
        h.dwBufferLength = static_cast<uint32_t>(samples.size());
        return h;
    }

    sound_test::SoundCapture capture;
    Window window = nullptr;
    WaveOut device = nullptr;
};

TEST_F(WaveOutTest, BuffersPlayInOrderAndEachComesBackThroughThePumps) {
    ASSERT_EQ(waveOutOpen(&device, pcm(44100, 8, 1), window), MMSYSERR_NOERROR);
    Bytes a = sound_test::tone8(3000, 1), b = sound_test::tone8(2000, 140),
          c = sound_test::tone8(1000, 20, 7);
    WaveHeader ha = header(a), hb = header(b), hc = header(c);
    for (WaveHeader* h : {&ha, &hb, &hc}) {
        ASSERT_EQ(waveOutPrepareHeader(device, h), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, h), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(waveOutUnprepareHeader(device, &hc), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);

    // 6,000 samples at 44,100 Hz: a handful of sleeps, not a spinning loop.
    EXPECT_LT(waitForNotices(3), 40);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].header, &ha);
    EXPECT_EQ(notices[1].header, &hb);
    EXPECT_EQ(notices[2].header, &hc);
    EXPECT_EQ(notices[0].device, reinterpret_cast<uintptr_t>(device));
    EXPECT_TRUE(hc.dwFlags & WHDR_DONE);
    for (WaveHeader* h : {&ha, &hb, &hc})
        EXPECT_EQ(waveOutUnprepareHeader(device, h), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    device = nullptr;

    Bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    all.insert(all.end(), c.begin(), c.end());
    EXPECT_TRUE(sound_test::contains(capture.bytes(), all));
}

// The tests' capture holds every sound queued so far even while the device still plays it,
// whatever the device's chunk: a sound far longer than a chunk, read back at once.
TEST_F(WaveOutTest, ACaptureReadWhileTheDevicePlaysHoldsTheWholeSound) {
    ASSERT_EQ(waveOutOpen(&device, pcm(11025, 8, 1), window), MMSYSERR_NOERROR);
    Bytes a = sound_test::tone8(5000, 1);
    ASSERT_GT(a.size(), 4 * waveout_testing::chunkFrames());
    WaveHeader ha = header(a);
    ASSERT_EQ(waveOutPrepareHeader(device, &ha), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &ha), MMSYSERR_NOERROR);
    EXPECT_TRUE(sound_test::contains(capture.bytes(), a));
    EXPECT_TRUE(waveout_testing::deviceOpen());
    // The device may still hold the header, which lives in this frame.
    EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
}

TEST_F(WaveOutTest, ResetReturnsEveryBufferAtOnceAndCutsTheSound) {
    ASSERT_EQ(waveOutOpen(&device, pcm(11025, 8, 1), window), MMSYSERR_NOERROR);
    Bytes a = sound_test::tone8(60000), b = sound_test::tone8(60000);
    WaveHeader ha = header(a), hb = header(b);
    for (WaveHeader* h : {&ha, &hb}) {
        waveOutPrepareHeader(device, h);
        waveOutWrite(device, h);
    }
    EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
    pumpAll();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].header, &ha);
    EXPECT_EQ(notices[1].header, &hb);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    device = nullptr;
    EXPECT_LT(sound_test::countNot(capture.bytes(), 128), 60000u);
}

TEST_F(WaveOutTest, ShortAndPartialFramesAreHandled) {
    // 16-bit stereo: a frame is 4 bytes; a stray byte must not shift what follows.
    ASSERT_EQ(waveOutOpen(&device, pcm(22050, 16, 2), window), MMSYSERR_NOERROR);
    Bytes odd = sound_test::tone8(1023, 1), next = sound_test::tone8(400, 3, 50);
    WaveHeader h1 = header(odd), h2 = header(next);
    waveOutPrepareHeader(device, &h1);
    waveOutWrite(device, &h1);
    waveOutPrepareHeader(device, &h2);
    waveOutWrite(device, &h2);
    waitForNotices(2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    device = nullptr;
    Bytes expected(odd.begin(), odd.begin() + 1020);
    expected.insert(expected.end(), next.begin(), next.end());
    EXPECT_TRUE(sound_test::contains(capture.bytes(), expected));
}

TEST_F(WaveOutTest, OneDeviceAtATime) {
    ASSERT_EQ(waveOutOpen(&device, pcm(11025, 8, 1), window), MMSYSERR_NOERROR);
    WaveOut second = nullptr;
    EXPECT_EQ(waveOutOpen(&second, pcm(11025, 8, 1), window), MMSYSERR_ALLOCATED);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    device = nullptr;

    int other = 0;
    ASSERT_TRUE(claimAudioDevice(&other));
    EXPECT_EQ(waveOutOpen(&device, pcm(11025, 8, 1), window), MMSYSERR_ALLOCATED);
    releaseAudioDevice(&other);
    EXPECT_EQ(waveOutOpen(&device, pcm(11025, 8, 1), window), MMSYSERR_NOERROR);
    EXPECT_TRUE(audioDeviceClaimed());
}

// A one-second 8-bit 11,025 Hz WAVE image of silence, for the tone player.
std::vector<uint8_t> silentImage() {
    const uint32_t n = 11025;
    std::vector<uint8_t> w(44 + n, 128);
    std::fill(w.begin(), w.begin() + 44, 0);
    auto le32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) w[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(&w[0], "RIFF", 4);
    le32(4, 36 + n);
    std::memcpy(&w[8], "WAVEfmt ", 8);
    le32(16, 16);
    w[20] = 1;  // PCM
    w[22] = 1;  // mono
    le32(24, 11025);
    le32(28, 11025);
    w[32] = 1;
    w[34] = 8;
    std::memcpy(&w[36], "data", 4);
    le32(40, n);
    return w;
}

TEST_F(WaveOutTest, TheTonesAndTheWaveOutputTakeTurnsWithTheOneDevice) {
    std::vector<uint8_t> tone = silentImage();
    if (!playSoundLooping(tone.data(), tone.size()))
        GTEST_SKIP() << "no sound device: " << SDL_GetError();
    // While a tone sounds the wave output is told the device is in use.
    EXPECT_EQ(waveOutOpen(&device, pcm(11025, 8, 1), window), MMSYSERR_ALLOCATED);
    EXPECT_EQ(device, nullptr);
    // A stopped tone keeps its device only until the wave output asks for it.
    stopSound();
    EXPECT_FALSE(audioDeviceClaimed());
    ASSERT_EQ(waveOutOpen(&device, pcm(11025, 8, 1), window), MMSYSERR_NOERROR);
    EXPECT_FALSE(playSoundLooping(tone.data(), tone.size()));
    EXPECT_FALSE(soundPlaying());
    // And the other way round: the closed wave output gives way to the next tone.
    ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    device = nullptr;
    EXPECT_TRUE(playSoundLooping(tone.data(), tone.size()));
    EXPECT_TRUE(soundPlaying());
    closeSoundDevice();
    EXPECT_FALSE(audioDeviceClaimed());
    // A sound played once does not hold the wave output back.
    EXPECT_TRUE(playSoundOnce(tone.data(), tone.size()));
    EXPECT_EQ(waveOutOpen(&device, pcm(11025, 8, 1), window), MMSYSERR_NOERROR);
    EXPECT_FALSE(soundPlaying());
}

TEST_F(WaveOutTest, RefusesFormatsAndHandlesItCannotUse) {
    struct Case {
        PcmFormat format;
    };
    PcmFormat noChannels = pcm(11025, 8, 0), noRate = pcm(0, 8, 1), odd = pcm(11025, 24, 1),
              adpcm = pcm(11025, 8, 1);
    adpcm.formatTag = 2;
    for (const PcmFormat& f : {noChannels, noRate, odd, adpcm}) {
        WaveOut d = nullptr;
        EXPECT_EQ(waveOutOpen(&d, f, window), WAVERR_BADFORMAT);
        EXPECT_EQ(d, nullptr);
    }
    WaveHeader h;
    EXPECT_EQ(waveOutWrite(nullptr, &h), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutClose(nullptr), MMSYSERR_INVALHANDLE);
    ASSERT_EQ(waveOutOpen(&device, pcm(11025, 8, 1), window), MMSYSERR_NOERROR);
    Bytes s = sound_test::tone8(10);
    WaveHeader unprepared = header(s);
    EXPECT_EQ(waveOutWrite(device, &unprepared), WAVERR_UNPREPARED);
}

TEST_F(WaveOutTest, NoSoundDriverIsAnErrorCodeNotACrash) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    WaveOut d = nullptr;
    EXPECT_EQ(waveOutOpen(&d, pcm(11025, 8, 1), window), MMSYSERR_NODRIVER);
    EXPECT_EQ(d, nullptr);
    EXPECT_FALSE(audioDeviceClaimed());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
