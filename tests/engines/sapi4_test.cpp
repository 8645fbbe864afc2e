// The SAPI 4 bridge on the real engine: espeak-ng in this process, its sound through the
// program's wave device (captured by SDL's disk driver) or into a WAVE file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "console/testing.h"
#include "engines/tlsapi.h"
#include "engines/tlsapi4.h"
#include "engines/tlsapi4_testing.h"
#include "engines/tlsapi_testing.h"
#include "platform/sapi/espeak_voice.h"
#include "platform/waveout/audio_device.h"
#include "platform/waveout/waveout_testing.h"
#include "support/engine_wait.h"
#include "support/pipe_capture.h"

namespace {

using engine_test::pumpUntil;
using engine_test::readWave;

class Sapi4Test : public ::testing::Test {
  protected:
    void SetUp() override {
        TlCrt::testing::reset();
        tlsapi::testing::reset();
        char pattern[] = "/tmp/sonateca-sapi4-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override {
        tlsapi4::sapi4End();
        tlsapi::testing::reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    // The text spoken into a file of its own, at that rate and pitch.
    engine_test::WaveFile spokenToFile(const std::string& text, int rate = 0, int pitch = 0) {
        const std::string path = file("f" + std::to_string(files_++) + ".wav");
        EXPECT_TRUE(tlsapi4::sapi4Start(1, rate, pitch, path));
        tlsapi4::sapi4Speak(text);
        EXPECT_TRUE(pumpUntil([] { return !tlsapi4::sapi4Busy(false); }));
        tlsapi4::sapi4End();
        return readWave(path);
    }

    std::filesystem::path dir_;
    int files_ = 0;
};

TEST_F(Sapi4Test, ModeOneIsBrazilianPortugueseAndTooHighAModeIsTheLast) {
    const auto& voices = platform::espeak::voices();
    ASSERT_GT(voices.size(), 2u);
    EXPECT_EQ(voices.front().language, "pt-br");
    for (int voice : {0, 1}) {
        ASSERT_TRUE(tlsapi4::sapi4Start(voice, 0, 0, "")) << voice;
        EXPECT_EQ(tlsapi4::testing::selectedModeName(), voices.front().name) << voice;
    }
    ASSERT_TRUE(tlsapi4::sapi4Start(2, 0, 0, ""));
    EXPECT_EQ(tlsapi4::testing::selectedModeName(), voices[1].name);
    ASSERT_TRUE(tlsapi4::sapi4Start(100000, 0, 0, ""));
    EXPECT_EQ(tlsapi4::testing::selectedModeName(), voices.back().name);
}

TEST_F(Sapi4Test, SpeechIsHeardThroughTheWaveDeviceAndAudioOutlastsTheText) {
    sound_test::PipeCapture capture;
    ASSERT_TRUE(tlsapi4::sapi4Start(1, 0, 0, ""));
    tlsapi4::sapi4Speak("Bom dia, este texto vai para o dispositivo de som.");
    bool pendingSeen = false, audioAfterText = false;
    ASSERT_TRUE(pumpUntil([&] {
        const bool text = tlsapi4::sapi4Busy(true), any = tlsapi4::sapi4Busy(false);
        pendingSeen |= text;
        audioAfterText |= pendingSeen && !text && any;
        return !any;
    }));
    EXPECT_TRUE(pendingSeen);
    EXPECT_TRUE(audioAfterText) << "busy(true) should end before the audio does";
    tlsapi4::sapi4End();
    platform::waveout_testing::closeIdleDevice();
    const sound_test::Bytes bytes = capture.bytes();
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // About three seconds of speech at 22,050 samples per second.
    EXPECT_GT(samples.size(), 22050u);
    EXPECT_GT(engine_test::loud(samples), 5000u);
}

TEST_F(Sapi4Test, FileDestinationWritesAValidWaveFile) {
    const engine_test::WaveFile w = spokenToFile("Um arquivo de som.");
    EXPECT_TRUE(w.valid);
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.channels, 1);
    EXPECT_GT(engine_test::loud(w.samples), 2000u);
    // A file that cannot be made fails the start.
    EXPECT_FALSE(tlsapi4::sapi4Start(1, 0, 0, file("no/such/folder/x.wav")));
}

TEST_F(Sapi4Test, BlanksAroundADigitAreRemovedAndAPeriodAdded) {
    const engine_test::WaveFile padded = spokenToFile(" 7 ");
    EXPECT_EQ(tlsapi4::testing::textsSent(), 1);
    const engine_test::WaveFile plain = spokenToFile("7.");
    ASSERT_TRUE(padded.valid);
    EXPECT_GT(engine_test::loud(padded.samples), 1000u);
    // espeak-ng does not repeat itself to the sample, but to within a few.
    EXPECT_NEAR(double(padded.samples.size()), double(plain.samples.size()), 50.0);

    const engine_test::WaveFile blanks = spokenToFile(" \t  \r\n");
    EXPECT_EQ(tlsapi4::testing::textsSent(), 0);
    EXPECT_TRUE(blanks.valid);
    EXPECT_TRUE(blanks.samples.empty());
}

TEST_F(Sapi4Test, RateAndPitchFollowTheDocumentedScale) {
    const std::string text = "Uma frase para medir a velocidade da fala.";
    const size_t slow = spokenToFile(text, -10).samples.size();
    const size_t normal = spokenToFile(text).samples.size();
    const size_t fast = spokenToFile(text, 10).samples.size();
    const size_t wpm300 = spokenToFile(text, 300).samples.size();
    EXPECT_GT(slow, normal * 3 / 2);
    EXPECT_LT(fast, normal * 2 / 3);
    EXPECT_LT(wpm300, normal);
    EXPECT_GT(wpm300, fast);
    // A different pitch is a different sound of about the same length.
    const engine_test::WaveFile high = spokenToFile(text, 0, 10);
    EXPECT_NE(high.samples, spokenToFile(text).samples);
}

TEST_F(Sapi4Test, StopSilencesTheDeviceAtOnce) {
    sound_test::PipeCapture capture;
    namespace wt = platform::waveout_testing;
    ASSERT_TRUE(tlsapi4::sapi4Start(1, 0, 0, ""));
    // Before anything was said, stopping only clears the counters.
    tlsapi4::sapi4Stop();
    EXPECT_FALSE(tlsapi4::sapi4Busy(false));

    tlsapi4::sapi4Speak(
        "Este texto comprido continua por muito tempo, frase depois de frase, para que a fala "
        "ainda esteja tocando quando a tecla chegar e mandar parar tudo de uma vez.");
    ASSERT_TRUE(pumpUntil([] { return wt::deviceOpen() && wt::bytesPlayed() > 0; }));
    ASSERT_TRUE(tlsapi4::sapi4Busy(false));
    tlsapi4::sapi4Stop();
    EXPECT_FALSE(tlsapi4::sapi4Busy(false));
    // The device is emptied and given back for the program's next sound, and nothing more
    // comes to it.
    EXPECT_FALSE(wt::deviceOpen());
    EXPECT_FALSE(platform::audioDeviceClaimed());
    TlCrt::delay(300);
    EXPECT_FALSE(tlsapi4::sapi4Busy(false));
    EXPECT_FALSE(wt::deviceOpen());

    // The engine is ready for the next text.
    tlsapi4::sapi4Speak("De novo.");
    EXPECT_TRUE(pumpUntil([] { return tlsapi4::sapi4Busy(false); }, 5000));
    EXPECT_TRUE(pumpUntil([] { return !tlsapi4::sapi4Busy(false); }));
}

TEST_F(Sapi4Test, TextsLongerThanTheWorkBufferGoInPartsCutAtBlanks) {
    using tlsapi4::testing::textParts;
    using Parts = std::vector<std::string>;
    EXPECT_EQ(textParts("abc def", 10), Parts{"abc def"});
    EXPECT_EQ(textParts("abc defgh", 7), (Parts{"abc", "defgh"}));
    EXPECT_EQ(textParts("abc def ghi", 8), (Parts{"abc def", "ghi"}));
    EXPECT_EQ(textParts("abcdefghij", 4), (Parts{"abcd", "efgh", "ij"}));
    EXPECT_EQ(textParts("ab cdefghijk", 4), (Parts{"ab", "cdef", "ghij", "k"}));

    // On the engine: both words of a text of 70,000 bytes are spoken.
    const std::string text = "um" + std::string(69990, ' ') + "dois";
    const engine_test::WaveFile both = spokenToFile(text);
    EXPECT_EQ(tlsapi4::testing::textsSent(), 2);
    const engine_test::WaveFile first = spokenToFile("um");
    const engine_test::WaveFile second = spokenToFile("dois");
    ASSERT_TRUE(both.valid);
    // Each word is there (the blanks in between are no sound at all).
    EXPECT_GT(both.samples.size(), (first.samples.size() + second.samples.size()) * 4 / 5);
    EXPECT_GT(engine_test::loud(both.samples),
              (engine_test::loud(first.samples) + engine_test::loud(second.samples)) * 2 / 3);
}

TEST_F(Sapi4Test, EveryOtherKindReachesTheSapi4Engine) {
    for (int kind : {0, 1, 4, 7}) {
        tlsapi::testing::reset();
        tlsapi4::sapi4End();
        ASSERT_TRUE(tlsapi::engineStart(1, 0, 0, kind, "")) << kind;
        EXPECT_EQ(tlsapi4::testing::selectedModeName(), platform::espeak::voices().front().name);
        tlsapi::engineSpeak("Oi.");
        EXPECT_TRUE(pumpUntil([] { return !tlsapi::engineBusy(false); })) << kind;
        tlsapi::engineEnd();
    }
}

}  // namespace
