// speakText on the built-in path, judged by the files and pauses heard; the write operations,
// the pause and upper-casing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>

#include "platform/pump/pump_sources.h"
#include "platform/waveout/waveout_testing.h"
#include "read_aloud_fixture.h"
#include "support/fake_engine.h"
#include "support/key_when_playing.h"

namespace {

using read_aloud_test::letter;
using read_aloud_test::Spoken;
using tlwin::testing::PauseTaken;
using Heard = std::vector<std::string>;

// Phrases are words with vowels: a word the rules cannot read is spelled from recorded letters
// the tests do not have.

struct Case {
    const char* text;
    Heard heard;  // "~" is speech of the voice
    std::vector<PauseTaken> pauses;
};

// Level 3 of the built configuration: period 250 ms, comma 150 ms, colon 200 ms.
TEST_F(Spoken, TextIsReadAsNumbersPhrasesAndSigns) {
    const Heard spelled = {letter('1'), letter('2'), letter('3'), letter('4'),
                           letter('5'), letter('6'), letter('7')};
    const Case cases[] = {
        {"007", {"_zero", "_zero", "_sete"}, {}},
        {"1234567", spelled, {}},
        {"123456",
         {"_cento", "_e", "_vinte", "_e", "_tres", "_mil", "_e", "_quatroc", "_e", "_cinquen",
          "_e", "_seis"},
         {}},
        {"-5", {"_MENOS", "_cinco"}, {}},
        {"12-34", {letter('1'), letter('2'), letter('-'), letter('3'), letter('4')}, {}},
        {"casa - bola", {"~", letter('-'), "~"}, {{150, 3}}},
        {"guarda-chuva", {"~"}, {}},
        {"www.exemplo", {letter('w'), letter('w'), letter('w'), letter('.'), "~"}, {}},
        {"WwW.casa", {letter('W'), letter('w'), letter('W'), letter('.'), "~"}, {}},
        {"visite www.", {"~", letter('.')}, {{250, 5}}},
        {"Bom dia, Jo\xE3o.", {"~", letter(','), "~", letter('.')}, {{150, 3}, {250, 5}}},
        {"1.000", {"_um", letter('.'), "_zero", "_zero", "_zero"}, {}},
        {"1.5", {"_um", letter('.'), "_cinco"}, {}},
        {"sapo://bola", {"~", letter(':'), letter('/'), letter('/'), "~"}, {}},
        {"(a);", {letter('('), "~", letter(')'), letter(';')}, {{200, 4}, {200, 4}, {200, 4}}},
        {"1,5 e 2, 3", {"_um", letter(','), "_cinco", "~", "_dois", letter(','), "_tres"},
         {{150, 3}}},
    };
    for (const Case& c : cases) {
        tlwin::testing::recordPauses(true);
        const size_t from = mark();
        tlwin::speakText(c.text);
        EXPECT_EQ(heardCollapsed(from), c.heard) << c.text;
        EXPECT_EQ(tlwin::testing::pausesTaken(), c.pauses) << c.text;
    }
}

TEST_F(Spoken, LongRunsOfOneSignClickAfterTheFourth) {
    tlwin::speakText("!!!!!!");
    const std::string bang = letter('!');
    EXPECT_EQ(heard(), (Heard{bang, bang, bang, bang, "~", "~"}));
    // The run goes on across digits and blanks; a minus sign is still read after the click.
    const size_t from = mark();
    tlwin::speakText("-5 -5 -5 -5 -5");
    const Heard got = heard(from);
    EXPECT_EQ(std::count(got.begin(), got.end(), "_MENOS"), 5);
    EXPECT_EQ(std::count(got.begin(), got.end(), "_cinco"), 5);
}

using sound_test::KeyWhenPlaying;

TEST_F(Spoken, AKeyEndsTheReadingAndStaysQueued) {
    {
        KeyWhenPlaying key;
        tlwin::speakText("1234567, 1234567. Bom dia; 1234567");
        EXPECT_TRUE(key.fired);
    }
    EXPECT_LE(heard().size(), 2u);
    EXPECT_TRUE(tlwin::testing::pausesTaken().empty());
    ASSERT_TRUE(TlCrt::keyPressed());
    EXPECT_EQ(TlCrt::readKey(), 'x');
    // Nothing was left pending: the next text is read in full.
    tlwin::speakText("007");
    EXPECT_EQ(heardCollapsed().size() >= 3u, true);
}

TEST_F(Spoken, WriteOperationsShowAndSay) {
    tlwin::writeSpoken("Bom dia");
    tlwin::writeLnSpoken(", 5");
    tlwin::writeNumberSpoken(-42);
    std::string row;
    for (int col = 1; col <= 10; ++col) row += static_cast<char>(TlCrt::screenCharAt(col, 1));
    EXPECT_EQ(row, "Bom dia, 5");
    EXPECT_EQ(TlCrt::screenCharAt(1, 2), '-');
    EXPECT_EQ(TlCrt::screenCharAt(3, 2), '2');
    EXPECT_EQ(TlCrt::whereY(), 2);
    EXPECT_EQ(heardCollapsed(),
              (Heard{"~", letter(','), "_cinco", "_MENOS", "_quarent", "_e", "_dois"}));
}

TEST_F(Spoken, PausesGoInStepsOf50AndStopForAKey) {
    tlwin::pauseUnlessKey(149);
    tlwin::pauseUnlessKey(40);
    tlwin::pauseUnlessKey(-100);
    TlCrt::testing::pressKey(SDL_SCANCODE_X);
    tlwin::pauseUnlessKey(100);
    EXPECT_EQ(tlwin::testing::pausesTaken(),
              (std::vector<PauseTaken>{{149, 2}, {40, 0}, {-100, 0}, {100, 0}}));
    EXPECT_EQ(TlCrt::readKey(), 'x');
    // The longest pause a number can ask for ends with the key, not after skipping every step.
    TlCrt::testing::pressKey(SDL_SCANCODE_Y);
    const auto before = std::chrono::steady_clock::now();
    tlwin::pauseUnlessKey(2147483647);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_EQ(TlCrt::readKey(), 'y');
}

class SpokenByEngine : public Spoken {
protected:
    void edit(std::string& line) const override {
        if (line.rfind("SAPI=", 0) == 0) line = "SAPI=S";
    }
    void beforeStart() override { fake_engine::install(); }
    fake_engine::Calls& sapi4() const { return fake_engine::of(tlsapi::EngineFamily::Sapi4); }
};

TEST_F(SpokenByEngine, TheWholeTextGoesToTheEngineAndIsWaitedForLater) {
    ASSERT_TRUE(tlwin::externalEngineActive);
    tlwin::speakText("Bom dia, 123 -5!");
    EXPECT_EQ(sapi4().speak, 1);
    EXPECT_EQ(sapi4().lastText, "Bom dia, 123 -5!");
    EXPECT_TRUE(heard().empty());
    // The engine is still speaking it: the next message waits.
    sapi4().busyPolls = 5;
    tlwin::playMessage("_zero");
    EXPECT_EQ(sapi4().busyPolls, 0);  // the message waited for the engine
    EXPECT_EQ(heard(), (Heard{"_zero"}));
    // A key waiting: nothing is handed over.
    TlCrt::testing::pressKey(SDL_SCANCODE_X);
    tlwin::speakText("outro");
    EXPECT_EQ(sapi4().speak, 1);
    EXPECT_EQ(TlCrt::readKey(), 'x');
}

TEST(UpperCaseText, LettersAndTheUpperHalf) {
    EXPECT_EQ(tlwin::upperCaseText("a\xE7\xE3o"), "A\xC7\xC3O");
    EXPECT_EQ(tlwin::upperCaseText("z9_{\xE0\xF7\xFF\xDF\xB5"), "Z9_{\xC0\xD7\xDF\xDF\xB5");
    EXPECT_EQ(tlwin::upperCaseText(""), "");
}

}  // namespace
