// The synthesizer's own way out, through the wave output to the sound device (SDL's disk
// driver), with the built voice.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/testing.h"
#include "console/tlcrt.h"
#include "support/sound_capture.h"
#include "synth/tlTradut.h"
#include "synth/tlTradut_testing.h"
#include "synth/tlinter.h"
#include "synth/tlwav_testing.h"

namespace fs = std::filesystem;

namespace {

TEST(TradutDevice, SpeechReachesTheDeviceWhole) {
    sound_test::SoundCapture capture;
    TlCrt::testing::reset();
    tlwav::testing::reset();
    tlTradut::testing::reset();
    TlCrt::openConsole();
    fs::copy_file(fs::path(SONATECA_BINARY_DIR) / "share/teluva/TELUVA.INI",
                  capture.dir() / "TELUVA.INI");
    setenv("TELUVA_WINDIR", capture.dir().c_str(), 1);
    tlTradut::diphoneSetName = "DIFONES3";
    ASSERT_EQ(tlTradut::startDiphoneSynth(), 0);

    std::string phonemes = tlinter::translateText("a casa amarela");
    long made = 0;
    for (char c : phonemes) made += c == ' ';  // rough: a vowel group per blank
    tlTradut::speakPhonemes(phonemes, false);

    sound_test::Bytes heard = capture.bytes();
    // Several syllables of speech: far more than a click, all of it 8-bit around silence.
    EXPECT_GT(sound_test::countNot(heard, 128), size_t(made) * 500);
    EXPECT_FALSE(tlwav::waveBusy());  // it returned after the sound had ended

    tlTradut::testing::reset();
    tlwav::testing::reset();
    TlCrt::testing::reset();
}

}  // namespace
