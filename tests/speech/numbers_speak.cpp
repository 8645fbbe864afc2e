// Numbers, dates and times through the real sound path.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "console/testing.h"
#include "support/key_when_playing.h"
#include "console/tlcrt.h"
#include "engines/tlsapi_testing.h"
#include "platform/pump/pump_sources.h"
#include "platform/waveout/waveout_testing.h"
#include "speech/messages_testing.h"
#include "speech/tlhora.h"
#include "speech/tlhora_testing.h"
#include "speech/tllenum.h"
#include "speech/tlwin.h"
#include "support/sound_capture.h"
#include "synth/tlwav_testing.h"

namespace {

using sound_test::Bytes;
namespace wt = platform::waveout_testing;

using sound_test::KeyWhenPlaying;

// Each test starts from reset console, wave, engine, message and clock state, with an open
// console. The common and letter folders point into the capture's directory, so the recordings
// that word() writes are the files the speech code opens.
class SpokenNumbers : public ::testing::Test {
  protected:
    void SetUp() override {
        TlCrt::testing::reset();
        tlwav::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        tlHora::testing::reset();
        wt::clearOpenLog();
        TlCrt::openConsole();
        // Both subfolders must exist before word() writes into them.
        for (const char* sub : {"common", "letters"})
            std::filesystem::create_directory(capture.dir() / sub);
        tlwin::commonMessageFolder = capture.path("common") + "/";
        tlwin::letterFolder = capture.path("letters") + "/";
    }
    // The capture member outlives this, since fixture members are destroyed only after TearDown
    // returns.
    void TearDown() override {
        tlHora::testing::reset();
        tlwav::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        TlCrt::testing::reset();
    }
    // A recorded word whose samples run from `first` (never the silence value).
    Bytes word(const std::string& relative, uint8_t first, size_t n = 1500) {
        Bytes samples = sound_test::tone8(n, first, 20);
        sound_test::writeFile(capture.path(relative), sound_test::waveImage(samples, 11025));
        return samples;
    }
    // The samples of one sound as the device gets it: the last one is silence.
    static Bytes heard(std::initializer_list<Bytes> words) {
        Bytes all;
        for (const Bytes& w : words) all.insert(all.end(), w.begin(), w.end());
        all.back() = 128;
        return all;
    }

    sound_test::SoundCapture capture;
};

// A number's words go out in a single device open at 11025 Hz. With the feminine flag, the last
// "um" is played from "_uma".
TEST_F(SpokenNumbers, TheWordsOfANumberAreOneSound) {
    Bytes vinte = word("letters/_vinte.wav", 1), e = word("letters/_e.wav", 30, 400),
          uma = word("letters/_uma.wav", 60), um = word("letters/_um.wav", 90);
    tllenum::speakNumberWords("vinte e um", true);
    EXPECT_EQ(wt::openLog().size(), 1u);
    EXPECT_EQ(wt::openLog()[0].samplesPerSec, 11025u);
    EXPECT_TRUE(sound_test::contains(capture.bytes(), heard({vinte, e, uma})));

    wt::clearOpenLog();
    tllenum::speakNumberWords("vinte e um", false);
    EXPECT_EQ(wt::openLog().size(), 1u);
    EXPECT_TRUE(sound_test::contains(capture.bytes(), heard({vinte, e, um})));
}

// The two recordings, 15000 and 15001 samples, cannot share one sound. The first is handed over
// alone, giving two opens, and the second sound holds "mil" by itself.
TEST_F(SpokenNumbers, ASoundIsHandedOverBeforeTheWordThatWouldNotFit) {
    word("letters/_dois.wav", 1, 15000);
    Bytes mil = word("letters/_mil.wav", 30, 15001);
    tllenum::speakNumberWords("dois mil ", false);
    EXPECT_EQ(wt::openLog().size(), 2u);
    EXPECT_TRUE(sound_test::contains(capture.bytes(), heard({mil})));
}

// A 30001-sample word fills a sound on its own. The 10-byte "_e.wav" is not a wave image, so no
// sound is built from it.
TEST_F(SpokenNumbers, OversizedAndTruncatedWordFilesStayInsideTheirBuffers) {
    Bytes cento = word("letters/_cento.wav", 1, 30001);
    sound_test::writeFile(capture.path("letters/_e.wav"), Bytes(10, 'R'));
    Bytes um = word("letters/_um.wav", 60, 1000);
    tllenum::speakNumberWords("cento", false);
    EXPECT_EQ(wt::openLog().size(), 1u);
    EXPECT_TRUE(sound_test::contains(capture.bytes(), heard({cento})));

    wt::clearOpenLog();
    tllenum::speakNumberWords("cento e um", false);
    EXPECT_EQ(wt::openLog().size(), 2u);  // the long word alone, then "um"; "e" left out
    EXPECT_TRUE(sound_test::contains(capture.bytes(), heard({um})));
}

// The key pressed during playback stops the number and must still be readable afterwards as 'x'.
TEST_F(SpokenNumbers, AKeyCutsTheNumberShortAndStaysQueued) {
    word("letters/_dois.wav", 1, 15000);
    word("letters/_mil.wav", 30, 15000);
    KeyWhenPlaying key;
    tllenum::speakNumberWords("dois mil ", false);
    ASSERT_TRUE(key.fired);
    ASSERT_TRUE(TlCrt::keyPressed());
    EXPECT_EQ(TlCrt::readKey(), 'x');
}

// Writes the letter words and common messages the clock phrases use, each 300 samples long. "_e"
// exists in both folders, as separate recordings.
class SpokenClock : public SpokenNumbers {
  protected:
    void SetUp() override {
        SpokenNumbers::SetUp();
        uint8_t first = 1;
        // Start values run 24, 47, 70, 93, 116, 39, and so on. first % 100 + 23 stays between 23
        // and 122, so no word starts at the silence value 128. The 21 values produced here are all
        // distinct.
        auto next = [&] { return first = static_cast<uint8_t>(first % 100 + 23); };
        for (const char* code : {"_zero", "_um", "_uma", "_dois", "_duas", "_tres", "_quatro",
                                 "_treze", "_vinte", "_trinta", "_mil", "_e"})
            words[code] = word(std::string("letters/") + code + ".wav", next(), 300);
        for (const char* code : {"_Segunda", "_primeir", "_de", "_Janeiro", "_e", "_hora", "_horas",
                                 "_minuto", "_minutos"})
            messages[code] = word(std::string("common/") + code + ".wav", next(), 300);
    }
    std::map<std::string, Bytes> words, messages;
};

TEST_F(SpokenClock, NowIsTheHourAndMinuteOfTheClock) {
    // The null date source leaves only the time. 13:30 gives four sounds, and the last holds
    // "_minutos" alone.
    tlHora::testing::setClock(nullptr, [] { return TlCrt::Time{13, 30, 59, 99}; });
    tlHora::speakNow();
    EXPECT_EQ(wt::openLog().size(), 4u);  // treze, horas, trinta, minutos
    EXPECT_TRUE(sound_test::contains(capture.bytes(), heard({messages["_minutos"]})));

    wt::clearOpenLog();
    // At 21:00 the zero minutes are not spoken, so only two sounds are opened.
    tlHora::testing::setClock(nullptr, [] { return TlCrt::Time{21, 0, 0, 0}; });
    tlHora::speakNow();
    EXPECT_EQ(wt::openLog().size(), 2u);  // vinte e uma, horas
    EXPECT_TRUE(sound_test::contains(capture.bytes(), heard({messages["_horas"]})));
}

TEST_F(SpokenClock, TodayIsTheDateOfTheClock) {
    // speakToday takes only the date source here. The year's last group, "vinte e quatro", arrives
    // as one sound.
    tlHora::testing::setClock([] { return TlCrt::Date{2024, 1, 1, 1}; }, nullptr);
    tlHora::speakToday();
    // Segunda, primeiro, de, Janeiro, de, dois mil, e, vinte e quatro.
    EXPECT_EQ(wt::openLog().size(), 8u);
    EXPECT_TRUE(sound_test::contains(capture.bytes(),
                                     heard({words["_vinte"], words["_e"], words["_quatro"]})));
}

}  // namespace
