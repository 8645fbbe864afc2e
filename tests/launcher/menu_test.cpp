// The program as a user meets it: the greeting, the menu, its help and the ways it ends.
#include <gtest/gtest.h>

#include "fixtures/media_fixtures.h"
#include "launcher/media_testing.h"
#include "launcher_fixture.h"
#include "platform/mci/mci_testing.h"
#include "platform/window/window.h"

namespace {

using launcher_test::key;
using launcher_test::Program;
using Heard = std::vector<std::string>;

TEST_F(Program, GreetsAsksEchoesHelpsAndSaysGoodbye) {
    typist.steps = {key(SDL_SCANCODE_X), key(SDL_SCANCODE_F)};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(heard(), (Heard{"KTNICIAL", "KTQUALOP", "x", "KTASOPC", "KTAJUDA", "KTAJUMEN",
                              "KTQUALOP", "f", "KTFINAL"}));
    const std::vector<std::string> expected = {
        "S O N A T E C A  -  Acionador Multim\xED"
        "dia",
        "",
        "Sonateca - qual a op\xE7\xE3o ? X",
        "As op\xE7\xF5"
        "es s\xE3o:",
        "    A - Toca um arquivo Multi-Midia",
        "    C - Acionar CD-Player",
        "    T - Toca arquivo atual",
        "    F - Fim do Sonateca",
        "    Ctrl+Shift+F9 - Revis\xE3o de tela   Ctrl+Shift+F11 / F12 - Braille sim / n\xE3o",
        "",
        "Sonateca - qual a op\xE7\xE3o ? F",
        "",
    };
    EXPECT_EQ(screen.rows, expected);
    // The window starts with the program's file name as its caption.
    EXPECT_EQ(screen.captions.back(), "Sonateca");
}

TEST_F(Program, AnExtendedKeyShowsTheHelpOnce) {
    typist.steps = {key(SDL_SCANCODE_F1), key(SDL_SCANCODE_ESCAPE)};
    EXPECT_EQ(run(), 0);
    // The echo of the extended key is cut short at once by its code still waiting.
    EXPECT_EQ(heard(), (Heard{"KTNICIAL", "KTQUALOP", "KTASOPC", "KTAJUDA", "KTAJUMEN", "KTQUALOP",
                              "Esc", "KTFINAL"}));
    int helps = 0;
    for (const std::string& row : screen.rows) helps += row.rfind("As op", 0) == 0;
    EXPECT_EQ(helps, 1);
}

TEST_F(Program, ClosingTheWindowEndsAtOnceWithoutGoodbye) {
    typist.steps = {[] { TlCrt::testing::closeFromFrame(); }};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(heard(), (Heard{"KTNICIAL", "KTQUALOP"}));
}

TEST_F(Program, MediaAndCdOptionsReturnToTheMenu) {
    // Esc leaves the CD player.
    typist.steps = {key(SDL_SCANCODE_T), key(SDL_SCANCODE_I), key(SDL_SCANCODE_C),
                    key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_F)};
    EXPECT_EQ(run(), 0);
    const Heard got = heard();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "KTFINAL");
    EXPECT_EQ(std::count(got.begin(), got.end(), "KTQUALOP"), 4);
    EXPECT_EQ(std::count(got.begin(), got.end(), "KTASOPC"), 0);
}

TEST_F(Program, AFileOnTheCommandLineIsPlayedWithoutTheMenu) {
    EXPECT_EQ(run({"  minha m\xC3\xBAsica.mp3 ", "ignored"}), 0);
    EXPECT_EQ(screen.captions.back(), "Sonateca - \"minha m\xFAsica.mp3\"");
    // It cannot be opened: the user is told so, and the program ends without greeting,
    // question or goodbye.
    const Heard got = heard();
    EXPECT_NE(std::find(got.begin(), got.end(), "KTDISNAO"), got.end());
    for (const char* code : {"KTNICIAL", "KTQUALOP", "KTFINAL"})
        EXPECT_EQ(std::find(got.begin(), got.end(), code), got.end()) << code;
    for (const std::string& row : screen.rows) EXPECT_EQ(row.find("qual a op"), std::string::npos);
    EXPECT_TRUE(SonaTeca::currentFile.empty());
}

// Break handling is off while the menu runs, so Alt, F10 and Ctrl+Break reach it as keys.
TEST_F(Program, TheMenuRunsWithBreakHandlingOff) {
    bool breakOn = true;
    typist.steps = {[&] {
        breakOn = TlCrt::checkBreak;
        TlCrt::testing::pressKey(SDL_SCANCODE_F);
    }};
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(breakOn);
}

// Esc at the CD player's prompt says that the user gave up, then the menu asks again.
TEST_F(Program, EscInTheCdPlayerSaysSo) {
    typist.steps = {key(SDL_SCANCODE_C), key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_F)};
    EXPECT_EQ(run(), 0);
    const Heard got = heard();
    const auto esc = std::find(got.begin(), got.end(), "Esc");
    ASSERT_NE(esc, got.end());
    ASSERT_LT(esc + 1, got.end());
    EXPECT_EQ(*(esc + 1), "KTDESIST");
}

// A file played from the command line: F1 in the player gives its help, and the device is
// closed when the program ends.
TEST_F(Program, ThePlayerHelpsOnF1AndTheDeviceIsClosedAtTheEnd) {
    platform::mci_testing::setMediaOptions("ao=null;audio-buffer=0;ao-null-buffer=0.02;vo=null");
    const std::string wav = (root() / "tom.wav").string();
    ASSERT_TRUE(fixtures::makeTones(wav, {{5, 440}}));
    SonaTeca::testing::recordMci(true);
    typist.steps = {key(SDL_SCANCODE_F1), key(SDL_SCANCODE_ESCAPE)};
    EXPECT_EQ(run({wav}), 0);
    const Heard got = heard();
    EXPECT_NE(std::find(got.begin(), got.end(), "KTAJUOPC"), got.end());
    const std::vector<std::string> sent = SonaTeca::testing::sentMci();
    SonaTeca::testing::recordMci(false);
    platform::mci_testing::reset();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "close disp1");  // before opening
    EXPECT_EQ(sent.back(), "close disp1");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "close disp1"), 2);
}

// Ctrl+R says the last thing said before the prompt again; Ctrl+Alt+F9 reviews the screen and
// comes back to the prompt; Ctrl alone is no command.
TEST_F(Program, MenuRepeatsReviewsAndCtrlAloneSilences) {
    typist.steps = {key(SDL_SCANCODE_X),
                    [] { TlCrt::testing::pressKey(SDL_SCANCODE_R, KMOD_LCTRL); },
                    [] { TlCrt::testing::pressKey(SDL_SCANCODE_F9, KMOD_LCTRL | KMOD_LALT); },
                    key(SDL_SCANCODE_ESCAPE), [] {
                        TlCrt::testing::pressKey(SDL_SCANCODE_LCTRL);  // queues nothing
                        TlCrt::testing::pressKey(SDL_SCANCODE_F);
                    }};
    EXPECT_EQ(run(), 0);
    const Heard got = heard();
    const Heard expected = {"KTNICIAL", "KTQUALOP", "x",        "KTASOPC",  "KTAJUDA",
                            "KTAJUMEN", "KTQUALOP", "KTAJUMEN", "KTQUALOP", "~"};
    // ("~": the review's beeps. What follows may not have reached the capture when the
    // program ends.)
    ASSERT_GE(got.size(), expected.size());
    EXPECT_EQ(Heard(got.begin(), got.begin() + expected.size()), expected);
    // Neither the review key nor Ctrl brought the help.
    EXPECT_EQ(std::count(got.begin(), got.end(), "KTASOPC"), 1);
}

TEST(QuoteIfSpaced, BlanksGoAndSpacedNamesAreQuoted) {
    EXPECT_EQ(SonaTeca::quoteIfSpaced("  som.wav  "), "som.wav");
    EXPECT_EQ(SonaTeca::quoteIfSpaced(" a b.mid "), "\"a b.mid\"");
    EXPECT_EQ(SonaTeca::quoteIfSpaced("   "), "");
    EXPECT_EQ(SonaTeca::quoteIfSpaced(""), "");
    // A double quote inside is doubled, as the media layer reads it back.
    EXPECT_EQ(SonaTeca::quoteIfSpaced("x y\".wav"), "\"x y\"\".wav\"");
    EXPECT_EQ(SonaTeca::quoteIfSpaced("\"inicio.wav"), "\"\"\"inicio.wav\"");
    EXPECT_EQ(SonaTeca::quoteIfSpaced("cdaudio"), "\"cdaudio\"");  // a file, not the drive
    EXPECT_EQ(SonaTeca::quoteIfSpaced("cdaudio.wav"), "cdaudio.wav");
}

}  // namespace
