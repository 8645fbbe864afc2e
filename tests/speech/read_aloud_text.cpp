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
        {"1.000", {"_mil"}, {}},
        {"1.5", {"_um", letter('.'), "_cinco"}, {}},
        {"sapo://bola", {"~", letter(':'), letter('/'), letter('/'), "~"}, {}},
        {"(a);", {letter('('), "~", letter(')'), letter(';')}, {{200, 4}, {200, 4}, {200, 4}}},
        {"1,5 e 2, 3", {"_um", "_virgula", "_cinco", "~", "_dois", letter(','), "_tres"},
         {{150, 3}}},
    };
    expectReadAs(cases);
}

// Typographic signs are read by name or as the punctuation they stand for, never handed to the
// rules (which would take a dash for a vowel); an elided "de" reaches the rules whole.
TEST_F(Spoken, TypographicSignsAreReadByName) {
    const Case cases[] = {
        {"Artista \x96 M\xFAsica", {"~", letter('\x96'), "~"}, {{150, 3}}},
        {"Artista \x97 M\xFAsica", {"~", letter('\x97'), "~"}, {{150, 3}}},
        {"Artista\x96M\xFAsica", {"~", letter('\x96'), "~"}, {}},
        {"\x93" "casa" "\x94", {letter('\x93'), "~", letter('\x94')}, {}},
        {"\x91" "casa" "\x92", {letter('\x91'), "~", letter('\x92')}, {}},
        {"casa\x85", {"~", letter('\x85')}, {{250, 5}}},
        {"30\xB0", {"_trinta", letter('\xB0')}, {}},
        {"1\xBA lugar", {"_um", letter('\xBA'), "~"}, {}},
        {"copo d'\xE1gua", {"~"}, {}},
        {"copo d\x92\xE1gua", {"~"}, {}},
        {"casa\xA0" "bola", {"~"}, {}},
        {"cas\xAD" "a", {"~"}, {}},
    };
    expectReadAs(cases);
}

// Thousands separators, decimal commas, money and percentages as Brazilians say them; a long
// run of digits without separators is still spelled, and dates and addresses are not amounts.
TEST_F(Spoken, BrazilianNumberFormats) {
    const Case cases[] = {
        {"1.234.567",
         {"_um", "_milhao", "_duzento", "_e", "_trinta", "_e", "_quatro", "_mil", "_e",
          "_quinhen", "_e", "_sessent", "_e", "_sete"},
         {}},
        {"2,5", {"_dois", "_virgula", "_cinco"}, {}},
        {"0,05", {"_zero", "_virgula", "_zero", "_cinco"}, {}},
        {"1.500,25", {"_mil", "_e", "_quinhen", "_virgula", "_vinte", "_e", "_cinco"}, {}},
        {"R$ 10,00", {"_dez", "_reais"}, {}},
        {"R$ 1,50", {"_um", "_real", "_e", "_cinquen", "_centavs"}, {}},
        {"R$0,01", {"_um", "_centavo"}, {}},
        {"R$ 2.000.000", {"_dois", "_milhoes", "_de", "_reais"}, {}},
        {"por R$ 5", {"~", "_cinco", "_reais"}, {}},
        {"50%", {"_cinquen", "_por", "_cento"}, {}},
        {"2,5%", {"_dois", "_virgula", "_cinco", "_por", "_cento"}, {}},
        {"1234567", {letter('1'), letter('2'), letter('3'), letter('4'), letter('5'),
                     letter('6'), letter('7')}, {}},
        {"12.05.2024",
         {"_doze", letter('.'), "_zero", "_cinco", letter('.'), "_dois", "_mil", "_e", "_vinte",
          "_e", "_quatro"},
         {}},
    };
    expectReadAs(cases);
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
