// The field as a whole: reading a line, scrolling, selection, the clipboard, the speed change, dial
// tones and the screen review entered from the field.
#include <chrono>

#include "line_edit_fixture.h"
#include "platform/pump/pump_sources.h"
#include "support/sound_capture.h"
#include "synth/tlwav.h"

namespace line_edit_test {
namespace {

TEST_F(LineEditTest, ReadLineSpokenEndsWithALineEnd) {
    TlCrt::gotoXY(1, 2);
    TlCrt::writeChars("Nome: ");
    std::string text = "old";
    key_feeder::KeyFeeder feeder("abc Enter");
    tlwin::readLineSpoken(text);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(ear.take(), (Names{"a", "b", "c"}));
    EXPECT_EQ(screenText(1, 2, 9), "Nome: abc");
    EXPECT_EQ(TlCrt::whereX(), 1);
    EXPECT_EQ(TlCrt::whereY(), 3);
}

TEST_F(LineEditTest, ReadLineSpokenEscErasesWhatWasTyped) {
    TlCrt::gotoXY(1, 2);
    TlCrt::writeChars("Nome: ");
    std::string text;
    key_feeder::KeyFeeder feeder("abc Esc");
    tlwin::readLineSpoken(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(ear.take(), (Names{"a", "b", "c"}));
    EXPECT_EQ(screenText(1, 2, 10), "Nome:     ");
    EXPECT_EQ(TlCrt::whereY(), 3);
}

TEST_F(LineEditTest, ALongFieldScrollsToKeepTheCursorInView) {
    const std::string typed = "abcdefghijklmnopqrstuvwxyz0123";
    key_feeder::KeyFeeder feeder(typed);
    std::string shownWhileTyping;
    int cursorColumn = 0;
    feeder.then([&] {
        shownWhileTyping = screenText(1, 2, 21);
        cursorColumn = TlCrt::whereX();
        TlCrt::testing::pressKey(SDL_SCANCODE_RETURN);
    });
    std::string text;
    EXPECT_EQ(tlwin::lineEdit(text, 1, 2, 255, 20), 13);
    EXPECT_EQ(text, typed);
    EXPECT_EQ(shownWhileTyping, "klmnopqrstuvwxyz0123 ");
    EXPECT_EQ(cursorColumn, 21);
    EXPECT_EQ(screenText(1, 2, 20), "abcdefghijklmnopqrst");
    EXPECT_EQ(ear.take().size(), typed.size());
}

TEST_F(LineEditTest, ShiftRightSelectsAndDeleteRemovesTheSelection) {
    key_feeder::KeyFeeder feeder("Right +Right +Right +Right");
    std::vector<int> backgrounds;
    feeder.then([&] {
        for (int c = 5; c <= 10; ++c) backgrounds.push_back(TlCrt::screenAttrAt(c, 3) >> 4);
        TlCrt::testing::pressKey(SDL_SCANCODE_DELETE);
    });
    feeder.add("Enter");
    std::string text = "abcdef";
    tlwin::lineEdit(text, 5, 3, 40, 30);
    EXPECT_EQ(backgrounds, (std::vector<int>{0, 8, 8, 8, 0, 0}));
    EXPECT_EQ(text, "aef");
    EXPECT_EQ(ear.take(), (Names{"a", "b", "c", "d", "_DEL", "b", "c", "d"}));
}

// Keys typed faster than the field reads them keep their own Shift: the plain Right moves, the
// two Shift+Right after it select.
TEST_F(LineEditTest, ShiftGoesWithEachKeyTypedAhead) {
    key_feeder::KeyFeeder feeder;
    feeder.then([] {
        TlCrt::testing::pressKey(SDL_SCANCODE_RIGHT);
        TlCrt::testing::pressKey(SDL_SCANCODE_RIGHT, KMOD_LSHIFT);
        TlCrt::testing::pressKey(SDL_SCANCODE_RIGHT, KMOD_LSHIFT);
    });
    feeder.add("Del Enter");
    std::string text = "abcdef";
    tlwin::lineEdit(text, 5, 3, 40, 30);
    EXPECT_EQ(text, "adef");
}

TEST_F(LineEditTest, CopyTakesTheSelectionOrTheWholeTextWithALineEnd) {
    std::string text = "abc";
    edit(text, "^c Enter");
    EXPECT_EQ(clipboard(), "abc\r\n");
    EXPECT_EQ(heardNow, Names{"_COPIAD"});
    edit(text, "^c Enter", 3);  // filled to its last position
    EXPECT_EQ(clipboard(), "abc\r\n");
    edit(text, "Right +Right +Right ^c Enter");
    EXPECT_EQ(clipboard(), "bc");
    edit(text, "Right +Right ^Ins Enter");
    EXPECT_EQ(clipboard(), "b");
}

// The repeat key says the whole position again, not only its last word.
TEST_F(LineEditTest, PositionIsRepeatedWhole) {
    std::string text = "abcdef";
    edit(text, "Right Right ^k Enter");
    EXPECT_TRUE(tlwin::sayAgain());
    EXPECT_EQ(ear.take(), (Names{"_POSICA", "say:3", "_de", "say:6"}));
}

TEST_F(LineEditTest, PasteTakesTheFirstLineOnly) {
    SDL_SetClipboardText("x\r\ny");
    std::string text = "ab";
    edit(text, "End ^v Enter");
    EXPECT_EQ(text, "abx");
    EXPECT_EQ(heardNow, (Names{"b", "_COLADO"}));
    // As the first key it replaces the field, with two clicks.
    edit(text, "+Ins Enter");
    EXPECT_EQ(text, "x");
    EXPECT_EQ(heardNow, (Names{"click", "click", "_COLADO"}));
    // Over a selection, which then holds the pasted text.
    SDL_SetClipboardText("XY");
    text = "abcd";
    edit(text, "Right +Right +Right ^v Del Enter");
    EXPECT_EQ(text, "ad");
    EXPECT_EQ(heardNow, (Names{"a", "b", "c", "_COLADO", "_DEL", "X", "Y"}));
    // What is pushed past the end is lost.
    text = "abc";
    edit(text, "Right ^v Enter", 4);
    EXPECT_EQ(text, "aXYb");
    // An empty clipboard pastes nothing: a beep.
    SDL_SetClipboardText("");
    edit(text, "Right ^v Enter");
    EXPECT_EQ(text, "aXYb");
    EXPECT_EQ(heardNow, (Names{"a", "beep"}));
}

TEST_F(LineEditTest, SpeedChangeRestartsSpeechAtTheLevelTyped) {
    writeIni("[SINTETIZADOR]\nPAUSAVIRG5=77\nPAUSAVIRG3=33\n");
    std::string text = "ab";
    edit(text, "^F4 Esc Enter");
    EXPECT_EQ(heardNow, (Names{"_VELOC", "\x1b"}));
    EXPECT_EQ(tlwin::commaPause, 0);  // nothing restarted
    edit(text, "^F4 5 Enter");
    EXPECT_EQ(heardNow, (Names{"_VELOC", "5"}));
    EXPECT_EQ(tlwin::commaPause, 77);
    EXPECT_EQ(text, "ab");
    // An extended key cancels like Esc: its code byte is not taken as the level.
    edit(text, "^F4 Left Enter");
    EXPECT_EQ(tlwin::commaPause, 77);
    EXPECT_EQ(text, "ab");
    ear.useEngine();
    edit(text, "^F4 x Enter");
    EXPECT_EQ(tlwin::commaPause, 33);  // not a level: the middle one
}

TEST_F(LineEditTest, CtrlBackslashDialsTheText) {
    key_feeder::KeyFeeder feeder;
    feeder.then([] { TlCrt::testing::pressKey(SDL_SCANCODE_BACKSLASH, KMOD_LCTRL); });
    feeder.add("Enter");
    std::string text = "1a#2";
    tlwin::lineEdit(text, 5, 3, 40, 30);
    EXPECT_EQ(ear.take(), (Names{"dtmf:1", "dtmf:#", "dtmf:2"}));
}

TEST_F(LineEditTest, CtrlAltF9ReviewsTheScreenAndComesBack) {
    TlCrt::gotoXY(1, 1);
    TlCrt::writeChars("abc def");
    std::string text;
    edit(text, "^@F9 PgUp ^k Esc x Enter");
    const std::string row1 = "abc def" + std::string(73, ' ');
    EXPECT_EQ(heardNow, (Names{"beep", "say:" + row1, "click", "say:1 1", "beep", "beep", "x"}));
    EXPECT_EQ(text, "x");
}

}  // namespace
}  // namespace line_edit_test

namespace line_edit_test {
namespace {

bool heardAny(const Names& heard, std::initializer_list<const char*> names) {
    for (const std::string& h : heard)
        for (const char* n : names)
            if (h == n) return true;
    return false;
}

TEST_F(LineEditTest, F8SaysTheTimeAndCtrlF8TheDate) {
    ear.messages({"_hora", "_horas", "_de"});
    std::string text = "ab";
    edit(text, "F8 Enter");
    EXPECT_TRUE(heardAny(heardNow, {"_hora", "_horas"}));
    edit(text, "^F8 Enter");
    EXPECT_EQ(std::count(heardNow.begin(), heardNow.end(), "_de"), 2);
    EXPECT_EQ(text, "ab");
}

}  // namespace
// Ctrl pressed alone stops what is being said at once and is no key for anyone; Ctrl with a
// key is still that key.
TEST_F(LineEditTest, CtrlAloneSilencesAndQueuesNoKey) {
    tlwin::startSpeech(0, ear.folder("msg"));
    sound_test::writeFile(ear.folder("msg") + "LONGO.wav",
                          sound_test::waveImage(sound_test::tone8(150000, 40, 1), 11025));
    // Ctrl goes down 200 ms into fourteen seconds of sound (more than one buffer), which is
    // followed by the same again: neither the rest nor the next one is heard.
    struct CtrlLater : platform::PumpSource {
        std::chrono::steady_clock::time_point due =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        bool pressed = false;
        CtrlLater() { platform::addPumpSource(this); }
        ~CtrlLater() override { platform::removePumpSource(this); }
        int msUntilDue() override {
            if (pressed) return -1;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                due - std::chrono::steady_clock::now());
            return static_cast<int>(std::max<int64_t>(0, left.count()));
        }
        void service() override {
            pressed = true;
            TlCrt::testing::pressKey(SDL_SCANCODE_LCTRL);
        }
    } ctrl;
    const auto start = std::chrono::steady_clock::now();
    tlwin::playMessage("LONGO");
    tlwin::playMessage("LONGO");
    while (tlwin::speechBusy()) TlCrt::waitMessage();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(ctrl.pressed);
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_FALSE(TlCrt::keyPressed());
    ear.take();
    ear.useFolders();  // as the fixture had them before the start
    ear.useEngine();
    std::string text = "abc";
    EXPECT_EQ(edit(text, "End ^k Enter"), 13);
    EXPECT_EQ(heardNow, (Names{"c", "_POSICA", "say:4", "_FIMTXT"}));
}

}  // namespace line_edit_test
