// The braille keyboard: chords of F D S J K L and the space bar, read at the last release.
#include "console_fixture.h"

namespace {
using namespace TlCrt::testing;

class BrailleTest : public ConsoleTest {
  protected:
    void open(int mode) {
        openSmall(4, "[BRAILLE]\nMODO=" + std::to_string(mode) + "\n");
        ASSERT_EQ(TlCrt::brailleMode(), mode);
    }
    // Presses the keys together, then releases them in the same order.
    void chord(std::initializer_list<SDL_Scancode> keys) {
        for (SDL_Scancode k : keys) {
            keyDown(k);
            if (k == SDL_SCANCODE_SPACE)
                textInput(" ");
            else if (k >= SDL_SCANCODE_A && k <= SDL_SCANCODE_Z)
                textInput(std::string(1, static_cast<char>('a' + (k - SDL_SCANCODE_A))));
        }
        for (SDL_Scancode k : keys) keyUp(k);
    }
    static constexpr SDL_Scancode F = SDL_SCANCODE_F, D = SDL_SCANCODE_D, S = SDL_SCANCODE_S,
                                  J = SDL_SCANCODE_J, K = SDL_SCANCODE_K, L = SDL_SCANCODE_L,
                                  Space = SDL_SCANCODE_SPACE;
};

TEST_F(BrailleTest, ModeOneChordGivesItsLetterOnceAtTheLastRelease) {
    open(1);
    keyDown(F);
    textInput("f");
    keyDown(D);
    textInput("d");
    keyUp(F);
    TlCrt::processMessages();
    EXPECT_EQ(TlCrt::keyCount(), 0);
    keyUp(D);
    EXPECT_EQ(drainKeys(), std::vector<int>{'b'});
}

TEST_F(BrailleTest, SpaceAloneGivesASpace) {
    open(1);
    chord({Space});
    EXPECT_EQ(drainKeys(), std::vector<int>{' '});
}

TEST_F(BrailleTest, SpaceWithDotsGivesAControlCharacter) {
    open(1);
    chord({Space, F});
    chord({Space, F, D});
    EXPECT_EQ(drainKeys(), (std::vector<int>{1, 2}));
}

TEST_F(BrailleTest, EveryCellOfTheTable) {
    open(1);
    chord({F, S, J, K, L});  // 1,3,4,5,6: y
    chord({F, D, S, J, L});  // 1,2,3,4,6: ç
    chord({D, S, K, L});     // 2,3,5,6: =
    chord({J, K, L});        // 4,5,6: _
    chord({S, J, K, L});     // 3,4,5,6: #
    EXPECT_EQ(drainKeys(), (std::vector<int>{'y', 0xE7, '=', '_', '#'}));
}

TEST_F(BrailleTest, ALetterThatIsNotABrailleKeyGivesASpace) {
    open(1);
    keyDown(SDL_SCANCODE_G);
    textInput("g");
    keyUp(SDL_SCANCODE_G);
    EXPECT_EQ(drainKeys(), std::vector<int>{' '});
}

TEST_F(BrailleTest, ArrowsAndDigitsStillWork) {
    open(1);
    pressKey(SDL_SCANCODE_UP);
    pressKey(SDL_SCANCODE_3);
    EXPECT_EQ(drainKeys(), (std::vector<int>{0, 72, '3'}));
}

TEST_F(BrailleTest, CtrlWithALetterIsNotAChord) {
    open(1);
    pressKey(SDL_SCANCODE_F, KMOD_LCTRL);
    EXPECT_EQ(drainKeys(), std::vector<int>{6});
}

TEST_F(BrailleTest, ModeTwoCapitalSignMakesTheNextLetterUpperCase) {
    open(2);
    chord({J, L});  // capital sign
    chord({F});
    chord({F});
    EXPECT_EQ(drainKeys(), (std::vector<int>{'A', 'a'}));
}

TEST_F(BrailleTest, ModeTwoTwoCapitalSignsLockUpperCase) {
    open(2);
    chord({J, L});
    chord({J, L});
    chord({F});
    chord({F, D});
    EXPECT_EQ(drainKeys(), (std::vector<int>{'A', 'B'}));
    chord({Space});  // a space chord ends the lock
    chord({F});
    EXPECT_EQ(drainKeys(), (std::vector<int>{' ', 'a'}));
}

TEST_F(BrailleTest, ModeTwoCapsLockEndsAtANonLetterKey) {
    open(2);
    chord({J, L});
    chord({J, L});
    chord({F});
    pressKey(SDL_SCANCODE_DOWN);
    chord({F});
    EXPECT_EQ(drainKeys(), (std::vector<int>{'A', 0, 80, 'a'}));
}

TEST_F(BrailleTest, ModeTwoNumberSignTurnsLettersIntoDigits) {
    open(2);
    chord({S, J, K, L});  // number sign
    chord({F});
    chord({F, D});
    chord({D, J, K});  // j
    chord({S});        // ' becomes .
    chord({K});        // ~ ends number mode
    chord({F});
    EXPECT_EQ(drainKeys(), (std::vector<int>{'1', '2', '0', '.', '~', 'a'}));
}

TEST_F(BrailleTest, ReleasingAnArrowMidChordKeepsTheChordButEndsTheSigns) {
    open(2);
    chord({S, J, K, L});  // number mode on
    keyDown(F);
    keyDown(SDL_SCANCODE_RIGHT);
    keyUp(SDL_SCANCODE_RIGHT);
    keyDown(D);
    keyUp(F);
    TlCrt::processMessages();
    EXPECT_EQ(drainKeys(), (std::vector<int>{0, 77}));
    keyUp(D);
    EXPECT_EQ(drainKeys(), std::vector<int>{'b'});  // not 2: the arrow ended number mode
}

TEST_F(BrailleTest, CtrlAltF11StepsTheModeAndCtrlAltF12TurnsItOff) {
    open(0);
    EXPECT_TRUE(tonesPlayed().empty());
    pressKey(SDL_SCANCODE_F11, KMOD_LCTRL | KMOD_LALT);
    TlCrt::processMessages();
    EXPECT_EQ(TlCrt::brailleMode(), 1);
    pressKey(SDL_SCANCODE_F11, KMOD_LCTRL | KMOD_LALT);
    TlCrt::processMessages();
    EXPECT_EQ(TlCrt::brailleMode(), 2);
    pressKey(SDL_SCANCODE_F11, KMOD_LCTRL | KMOD_LALT);
    TlCrt::processMessages();
    EXPECT_EQ(TlCrt::brailleMode(), 1);
    pressKey(SDL_SCANCODE_F12, KMOD_LCTRL | KMOD_LALT);
    TlCrt::processMessages();
    EXPECT_EQ(TlCrt::brailleMode(), 0);
    EXPECT_EQ(tonesPlayed(), (std::vector<int>{800, 1600, 800, 400, 800, 1600, 100}));
    EXPECT_EQ(TlCrt::keyCount(), 0);
}

TEST_F(BrailleTest, ModeThreeIsTakenAsOne) {
    open(0);
    TlCrt::setBrailleMode(3);
    EXPECT_EQ(TlCrt::brailleMode(), 1);
}

TEST_F(BrailleTest, ModeOffTypesLettersAgain) {
    open(1);
    TlCrt::setBrailleMode(0);
    pressKey(SDL_SCANCODE_F);
    EXPECT_EQ(drainKeys(), std::vector<int>{'f'});
}

}  // namespace
