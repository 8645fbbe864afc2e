// Recorded messages, letters, dial tones, the click and the beep, through the real SDL path; and
// the waiting and stopping rules with an external engine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "console/testing.h"
#include "support/key_when_playing.h"
#include "console/tlcrt.h"
#include "engines/tlsapi.h"
#include "engines/tlsapi_testing.h"
#include "platform/pump/pump_sources.h"
#include "platform/waveout/waveout_testing.h"
#include "speech/messages_testing.h"
#include "speech/tlwin.h"
#include "support/fake_engine.h"
#include "support/sound_capture.h"
#include "synth/tlwav.h"
#include "synth/tlwav_testing.h"

namespace {

using sound_test::Bytes;
using tlsapi::EngineFamily;
namespace wt = platform::waveout_testing;

using sound_test::KeyWhenPlaying;

// Each test starts from reset console, synth, engine and message state. Three empty subfolders of
// the capture directory serve as the message, common message and letter folders, so the only
// recordings found are those record() writes, and capture.bytes() shows what reached the output
// device.
class MessagesTest : public ::testing::Test {
  protected:
    // The open log is cleared here, so device-open counts in a test include only opens made after
    // SetUp.
    void SetUp() override {
        TlCrt::testing::reset();
        tlwav::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        wt::clearOpenLog();
        TlCrt::openConsole();
        // The three folders must exist before record() writes into them; the tlwin folder globals
        // below point at them.
        for (const char* sub : {"msg", "common", "letters"})
            std::filesystem::create_directory(capture.dir() / sub);
        tlwin::messageFolder = capture.path("msg") + "/";
        tlwin::commonMessageFolder = capture.path("common") + "/";
        tlwin::letterFolder = capture.path("letters") + "/";
    }
    // The same globals are reset again, so no engine kind, flag or folder set by a test leaks into
    // the next one.
    void TearDown() override {
        tlwav::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        TlCrt::testing::reset();
    }
    // An 8-bit 11,025 Hz recording whose samples run from `first` (never the silence value).
    Bytes record(const std::string& relative, uint8_t first, size_t n = 1500) {
        // hasAny looks for bytes in [first, first+20). Recordings started at 1, 30, 60 or 150
        // therefore stay distinguishable as long as tone8 keeps its samples inside that band.
        Bytes samples = sound_test::tone8(n, first, 20);
        sound_test::writeFile(capture.path(relative), sound_test::waveImage(samples, 11025));
        samples.back() = 128;  // as the device gets it
        return samples;
    }
    // True when any byte falls in the band record() uses. For example, first 30 matches bytes 30
    // to 49, so a recording started at 1 or 60 never counts as 30.
    static bool hasAny(const Bytes& got, uint8_t first) {
        return std::any_of(got.begin(), got.end(),
                           [&](uint8_t b) { return b >= first && b < first + 20; });
    }

    sound_test::SoundCapture capture;
};

// Each code exists in both folders with different bands. The test expects "_zero" to come from the
// common folder (band 1) and "KTOK" from the message folder (band 30), so picking the wrong folder
// would be caught.
TEST_F(MessagesTest, MessageCodesFindTheirFolders) {
    Bytes zero = record("common/_zero.wav", 1);
    record("msg/_zero.wav", 200);
    Bytes ok = record("msg/KTOK.wav", 30);
    record("common/KTOK.wav", 150);
    tlwin::playMessage("_zero");
    EXPECT_TRUE(sound_test::contains(capture.bytes(), zero));
    tlwin::playMessage("KTOK");
    EXPECT_TRUE(sound_test::contains(capture.bytes(), ok));

    // After the log is cleared, a missing code and an empty code must open no device at all.
    wt::clearOpenLog();
    tlwin::playMessage("KTNADA");  // missing: silence, nothing else
    tlwin::playMessage("");
    EXPECT_TRUE(wt::openLog().empty());
}

// Without a key, each letter opens the device once, and the three bands appear in order.
TEST_F(MessagesTest, SpellingStopsAtTheFirstKeyAndLeavesIt) {
    Bytes a = record("letters/_97.wav", 1);
    Bytes b = record("letters/_98.wav", 30);
    Bytes c = record("letters/_99.wav", 60);
    tlwin::spellText("abc");
    EXPECT_EQ(wt::openLog().size(), 3u);
    EXPECT_TRUE(sound_test::containsInOrder(capture.bytes(), {a, b, c}));

    wt::clearOpenLog();
    // The key KeyWhenPlaying sends during playback must stop spelling after the first letter (one
    // open, only band 1) and remain unread, coming back as 'x'.
    KeyWhenPlaying key;
    tlwin::spellText("abc");
    ASSERT_TRUE(key.fired);
    EXPECT_EQ(wt::openLog().size(), 1u);
    Bytes got = capture.bytes();
    EXPECT_TRUE(hasAny(got, 1));
    EXPECT_FALSE(hasAny(got, 30));
    EXPECT_FALSE(hasAny(got, 60));
    ASSERT_TRUE(TlCrt::keyPressed());
    EXPECT_EQ(TlCrt::readKey(), 'x');
}

// readKeyEcho returns the character, plays its letter recording and sets speechInterrupted. For an
// extended key it returns 0 and leaves the second code (72 for Up) for the next readKey.
TEST_F(MessagesTest, ReadKeyEchoSpeaksTheKeyAndLeavesExtendedCodes) {
    Bytes a = record("letters/_97.wav", 1);
    TlCrt::testing::pressKey(SDL_SCANCODE_A);
    EXPECT_EQ(tlwin::readKeyEcho(), 'a');
    EXPECT_TRUE(sound_test::contains(capture.bytes(), a));
    EXPECT_TRUE(tlwin::speechInterrupted);

    TlCrt::testing::pressKey(SDL_SCANCODE_UP);
    EXPECT_EQ(tlwin::readKeyEcho(), 0);
    ASSERT_TRUE(TlCrt::keyPressed());
    EXPECT_EQ(TlCrt::readKey(), 72);
}

// beepSound must discard the three keys typed ahead. The expected beep is the eight-value period
// repeated 64 times (512 samples), with the last sample set to 128 as in record(). It must come
// from one device open at 11025 Hz and 8 bits.
TEST_F(MessagesTest, TheBeepIsItsTriangleAndThrowsAwayTypeAhead) {
    for (SDL_Scancode k : {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C})
        TlCrt::testing::pressKey(k);
    ASSERT_TRUE(TlCrt::keyPressed());
    tlwin::beepSound();
    EXPECT_FALSE(TlCrt::keyPressed());
    Bytes beep;
    const uint8_t period[8] = {128, 112, 96, 80, 64, 80, 96, 112};
    for (int i = 0; i < 512; ++i) beep.push_back(period[i % 8]);
    beep[511] = 128;
    Bytes got = capture.bytes();
    EXPECT_TRUE(sound_test::contains(got, beep));
    sound_test::keepCapture("beep", got, 11025);
    ASSERT_EQ(wt::openLog().size(), 1u);
    EXPECT_EQ(wt::openLog()[0].samplesPerSec, 11025u);
    EXPECT_EQ(wt::openLog()[0].bitsPerSample, 8);
}

// The click image is 44 header bytes followed by 256 samples. The first 64 lie in [128,188) and
// are not all equal, and the other 192 are exactly 128. The click must play whole even with
// waveCutPeriods on, must leave that flag on, must sound the same on a second call, and its header
// must match makeWaveHeader for 256 samples, 11025 Hz, 8 bits, mono.
TEST_F(MessagesTest, TheClickIsTheSameNoiseEveryTimeAndNeverCut) {
    const uint8_t* image = tlwin::testing::clickImage();
    Bytes samples(image + 44, image + 300);
    for (int i = 0; i < 64; ++i) {
        EXPECT_GE(samples[i], 128) << i;
        EXPECT_LT(samples[i], 188) << i;
    }
    for (int i = 64; i < 256; ++i) EXPECT_EQ(samples[i], 128) << i;
    EXPECT_NE(std::count(samples.begin(), samples.begin() + 64, samples[0]), 64);

    tlwav::waveCutPeriods = true;
    tlwin::clickSound();
    EXPECT_TRUE(tlwav::waveCutPeriods);
    EXPECT_TRUE(sound_test::contains(capture.bytes(), samples));
    tlwin::clickSound();
    Bytes got = capture.bytes();
    EXPECT_TRUE(sound_test::contains(got, samples));
    sound_test::keepCapture("click", got, 11025);
    Bytes header(image, image + 44);
    Bytes expected(44);
    tlwin::makeWaveHeader(expected.data(), 256, 11025, 8, 1);
    EXPECT_EQ(header, expected);
}

// The buffer is prefilled with 0xAA, so every one of the 44 bytes must be written. The RIFF size
// is 1036 = 1000 data bytes + 36, and the byte rate is 88200 = 22050 × 2 channels × 16 bits / 8.
TEST_F(MessagesTest, MakeWaveHeaderWritesTheFixedTemplate) {
    Bytes h(44, 0xAA);
    tlwin::makeWaveHeader(h.data(), 1000, 22050, 16, 2);
    Bytes expected;
    sound_test::putId(expected, "RIFF");
    sound_test::put32(expected, 1036);
    sound_test::putId(expected, "WAVE");
    sound_test::putId(expected, "fmt ");
    sound_test::put32(expected, 16);
    sound_test::put16(expected, 1);
    sound_test::put16(expected, 2);
    sound_test::put32(expected, 22050);
    sound_test::put32(expected, 88200);
    sound_test::put16(expected, 1);  // block align stays 1
    sound_test::put16(expected, 16);
    sound_test::putId(expected, "data");
    sound_test::put32(expected, 1000);
    EXPECT_EQ(h, expected);
}

// In "1a*#", the 'a' has no tone and is skipped, '*' plays dtmf_X and '#' plays dtmf_#. That makes
// three opens, all at 11025 Hz even though waveRaiseRate is on, and the flag must still be on
// afterwards.
TEST_F(MessagesTest, DialTonesKeepTheirPitch) {
    Bytes one = record("letters/dtmf_1.wav", 1, 300);
    Bytes star = record("letters/dtmf_X.wav", 30, 300);
    Bytes hash = record("letters/dtmf_#.wav", 60, 300);
    tlwav::waveRaiseRate = true;
    tlwin::playDialTones("1a*#");
    EXPECT_TRUE(tlwav::waveRaiseRate);
    ASSERT_EQ(wt::openLog().size(), 3u);
    for (const auto& f : wt::openLog()) EXPECT_EQ(f.samplesPerSec, 11025u);
    Bytes got = capture.bytes();
    EXPECT_TRUE(sound_test::containsInOrder(got, {one, star, hash}));
    sound_test::keepCapture("dial_tones", got, 11025);
}

// playSoundImage must not return before the queue is empty, and all 2000 samples must have reached
// the device.
TEST_F(MessagesTest, SoundImagesPlayToTheirEnd) {
    Bytes image(44 + 2000);
    Bytes samples = sound_test::tone8(2000, 5);
    std::copy(samples.begin(), samples.end(), image.begin() + 44);
    tlwin::makeWaveHeader(image.data(), 2000, 11025, 8, 1);
    tlwin::playSoundImage(image.data(), image.size());
    EXPECT_EQ(tlwav::testing::queuedCount(), 0);
    samples.back() = 128;
    EXPECT_TRUE(sound_test::contains(capture.bytes(), samples));
}

// engineKind 5 with externalEngineActive routes calls to the fake Sapi5 family. waitUtterance
// keeps polling until the three busy answers are used up, then clears utterancePending.
TEST_F(MessagesTest, AnExternalEngineIsWaitedForAndStopped) {
    fake_engine::install();
    tlsapi::engineKind = 5;
    tlwin::externalEngineActive = true;
    fake_engine::Calls& sapi5 = fake_engine::of(EngineFamily::Sapi5);

    sapi5.busyPolls = 3;
    tlwin::waitUtterance();
    EXPECT_FALSE(tlwin::utterancePending);
    EXPECT_EQ(sapi5.busyPolls, 0);

    // A quiet engine is left alone, a speaking one is stopped.
    tlwin::stopSpeech();
    // With no busy answers left, stopSpeech finds the engine quiet and does not call stop.
    EXPECT_EQ(sapi5.stop, 0);
    // One busy answer makes stopSpeech see speech, so it calls stop once and sets
    // speechInterrupted.
    sapi5.busyPolls = 1;
    tlwin::stopSpeech();
    EXPECT_EQ(sapi5.stop, 1);
    EXPECT_TRUE(tlwin::speechInterrupted);

    // The voice package is always told.
    tlsapi::engineKind = 3;
    tlwin::stopSpeech();
    EXPECT_EQ(fake_engine::of(EngineFamily::VoicePackage).stop, 1);

    // A key ends the wait for a speaking engine, and stays queued.
    tlsapi::engineKind = 5;
    // 1000 busy answers would keep the engine busy. After Z is pressed, speechBusy reports false,
    // stops the engine a second time and leaves 'z' in the queue.
    sapi5.busyPolls = 1000;
    EXPECT_TRUE(tlwin::speechBusy());
    TlCrt::testing::pressKey(SDL_SCANCODE_Z);
    EXPECT_FALSE(tlwin::speechBusy());
    EXPECT_EQ(sapi5.stop, 2);
    EXPECT_EQ(TlCrt::readKey(), 'z');

    // Without an active engine nobody asks it.
    tlwin::externalEngineActive = false;
    // Once externalEngineActive is false, stopSpeech and speechBusy must not poll the engine at
    // all, so the busy count stays the same.
    const int asked = sapi5.busy;
    tlwin::stopSpeech();
    EXPECT_FALSE(tlwin::speechBusy());
    EXPECT_EQ(sapi5.busy, asked);
}

}  // namespace
