// The voice package bridge behind engine kind 3, on the real voice package and renderer.
#include "engines/tlgamaro.h"

#include <gtest/gtest.h>

#include <map>

#include "console/testing.h"
#include "console/tlcrt.h"
#include "engines/tlgamaro_testing.h"
#include "engines/tlsapi.h"
#include "engines/tlsapi_testing.h"
#include "voice/uttsTopaz_testing.h"

namespace {

// The settings the bridge reads in these tests, keyed "SECTION/KEY".
std::map<std::string, std::string> settings;

// A key missing from the map reads as an empty string, as if it had never been configured.
std::string readSetting(const std::string& section, const std::string& key) {
    auto it = settings.find(section + "/" + key);
    return it == settings.end() ? "" : it->second;
}

// SetUp points TOPAZTTS/DIR at the voice data installed in the build folder and makes readSetting
// the bridge's reader. TearDown takes the reader away again.
class TlgamaroTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TlCrt::testing::reset();
        tlsapi::testing::reset();
        tlgamaro::testing::reset();
        settings = {{"TOPAZTTS/DIR", SONATECA_BINARY_DIR "/share/teluva/voz"}};
        tlgamaro::setSettingsReader(readSetting);
    }
    void TearDown() override {
        tlsapi::engineEnd();
        tlsapi::testing::reset();
        tlgamaro::testing::reset();
        tlgamaro::setSettingsReader(nullptr);
    }
};

// Kind 3 is the voice package. Traced through the cases, the duration factor is 0.8 minus rate/15
// and the pitch factor is (11 + pitch)/11. Rate 10 gives 0.8 - 0.667 = 0.133, pitch -5 gives 6/11,
// rate 6 gives 0.4 and pitch 11 gives 2.0.
TEST_F(TlgamaroTest, RateAndPitchBecomeTheVoiceFactors) {
    struct Case {
        int rate, pitch;
        double duration, pitchFactor;
    };
    for (const Case& c :
         {Case{0, 0, 0.8, 1.0}, Case{10, -5, 0.8 - 10 / 15.0, 6 / 11.0}, Case{6, 11, 0.4, 2.0}}) {
        ASSERT_TRUE(tlsapi::engineStart(0, c.rate, c.pitch, 3, ""));
        EXPECT_NEAR(uttsTopaz::testing::durationFactor(), c.duration, 1e-9) << c.rate;
        EXPECT_NEAR(uttsTopaz::testing::pitchFactor(), c.pitchFactor, 1e-9) << c.pitch;
        tlsapi::engineEnd();
    }
}

TEST_F(TlgamaroTest, DataFilesComeFromTheConfiguration) {
    settings = {
        {"TOPAZTTS/DIR", "/dados/voz"}, {"TOPAZTTS/BASE", "outra"}, {"TOPAZTTS/MBROLA_DB", "br9"}};
    // BASE names the data files, with the extensions .nrl, .exc, .abr, .pro and .dfn, inside DIR.
    // MBROLA_DB names the database.
    const tlgamaro::VoicePackageFiles& f = tlgamaro::voicePackageFiles();
    EXPECT_EQ(f.database, "br9");
    EXPECT_EQ(f.rules, "/dados/voz/outra.nrl");
    EXPECT_EQ(f.exceptions, "/dados/voz/outra.exc");
    EXPECT_EQ(f.abbreviations, "/dados/voz/outra.abr");
    EXPECT_EQ(f.prosody, "/dados/voz/outra.pro");
    EXPECT_EQ(f.diphones, "/dados/voz/outra.dfn");
    // Nothing configured: br4, portug, and the folder of the database the registry names (here
    // the one installed beside the program).
    tlgamaro::testing::reset();
    settings.clear();
    const tlgamaro::VoicePackageFiles& d = tlgamaro::voicePackageFiles();
    EXPECT_EQ(d.database, "br4");
    EXPECT_EQ(d.rules, SONATECA_BINARY_DIR "/share/teluva/voz/portug.nrl");
    EXPECT_TRUE(tlsapi::engineStart(0, 0, 0, 3, ""));
}

// A key typed while the text is spoken makes the next busy poll answer false. The key stays queued
// for the program: it is still pressed after two polls.
TEST_F(TlgamaroTest, AKeyStopsTheVoiceAndStaysQueued) {
    ASSERT_TRUE(tlsapi::engineStart(0, 0, 0, 3, ""));
    tlsapi::engineSpeak("Este texto longo continua a ser lido em voz alta enquanto a tecla chega.");
    EXPECT_TRUE(tlsapi::engineBusy(false));
    TlCrt::testing::typeText("x");
    EXPECT_FALSE(tlsapi::engineBusy(false));
    EXPECT_FALSE(tlsapi::engineBusy(false));
    EXPECT_TRUE(TlCrt::keyPressed());
}

// A folder without voice data makes the start fail, and the engine then answers as not busy.
TEST_F(TlgamaroTest, AStartThatFailsLeavesTheBuiltInVoice) {
    settings = {{"TOPAZTTS/DIR", "/nonexistent"}};
    EXPECT_FALSE(tlsapi::engineStart(0, 0, 0, 3, ""));
    EXPECT_FALSE(tlsapi::engineBusy(false));
}

}  // namespace
