// The braille keyboard: chords of F D S J K L and the space bar, read at the last release.
#include "console_fixture.h"

namespace {
using namespace TlCrt::testing;

// Fixture that opens a four-row console whose TELUVA.INI sets the braille mode under test.
class BrailleTest : public ConsoleTest {
  protected:
    // Writes MODO into the [BRAILLE] section and reads the mode back, so each test starts in the
    // mode it names; the assertion stops the test at once if the value read back differs.
    void open(int mode) {
        openSmall(4, "[BRAILLE]\nMODO=" + std::to_string(mode) + "\n");
        ASSERT_EQ(TlCrt::brailleMode(), mode);
    }
    // Presses the keys together, then releases them in the same order.
    void chord(std::initializer_list<SDL_Scancode> keys) {
        // Each key down is followed by the text event a real keyboard would send for it: a space
        // for the space bar and the lower-case letter for A to Z. The code under test therefore
        // sees the same pair of events it would get from the platform.
        for (SDL_Scancode k : keys) {
            keyDown(k);
            if (k == SDL_SCANCODE_SPACE)
                textInput(" ");
            else if (k >= SDL_SCANCODE_A && k <= SDL_SCANCODE_Z)
                textInput(std::string(1, static_cast<char>('a' + (k - SDL_SCANCODE_A))));
        }
        // Releases come only after every press, so the chord is read once, at the final release.
        for (SDL_Scancode k : keys) keyUp(k);
    }
    // The order F, D, S, J, K, L is the order of bit positions used by the table test: F is bit 0
    // and L is bit 5.
    static constexpr SDL_Scancode F = SDL_SCANCODE_F, D = SDL_SCANCODE_D, S = SDL_SCANCODE_S,
                                  J = SDL_SCANCODE_J, K = SDL_SCANCODE_K, L = SDL_SCANCODE_L,
                                  Space = SDL_SCANCODE_SPACE;
};

// F and D are bits 0 and 1, which is cell 3. The first release must queue nothing; only the
// release of D, the last key still down, yields 'b'.
TEST_F(BrailleTest, ModeOneChordGivesItsLetterOnceAtTheLastRelease) {
    open(1);
    keyDown(F);
    textInput("f");
    keyDown(D);
    textInput("d");
    keyUp(F);
    // Pumps the pending events, so the release of F has been handled before the count is checked.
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

// F alone reads 'a' and F with D reads 'b'. With the space held they give 1 and 2, the same bytes
// that Ctrl+A and Ctrl+Z-style control keys give in the key table.
TEST_F(BrailleTest, SpaceWithDotsGivesAControlCharacter) {
    open(1);
    chord({Space, F});
    chord({Space, F, D});
    EXPECT_EQ(drainKeys(), (std::vector<int>{1, 2}));
}

// All 63 chords of mode 1 against the cell table, written here row by row (dots 4-6) and
// column by column (dots 1-3), so that the index is the chord's dot bits.
TEST_F(BrailleTest, EveryCellOfTheTable) {
    // Cell 0 is included although no chord produces it, so each byte's index equals its chord's
    // dot bits. The literal is split after "\xAC" so that the following hex-looking letters are
    // not read as part of the escape.
    const std::string table = std::string(" a,b'k;l") + "^ci" + "f\xEDmsp" + "~e:h*o!r" +
                              "\xAC" + "djg\xE3nt" + "q" + "\xFD\xE2?\xEA-u\"v" +
                              "{\xEE\xF5\xE0\xF3x\xE8\xE7" + "$\xFB\xFF\xFC}z=\xE1" +
                              "_\xF4w\xEF#y\xFA\xE9";
    // Checks the length first, so a missing or extra byte fails here instead of shifting every
    // later expectation.
    ASSERT_EQ(table.size(), 64u);
    const SDL_Scancode dots[6] = {F, D, S, J, K, L};
    open(1);
    std::vector<int> expected, got;
    // Cells 1 to 63 are every non-empty set of the six dots. Bit n of the cell picks dots[n]; cell
    // 5, for example, presses F and S.
    for (int cell = 1; cell < 64; ++cell) {
        std::vector<SDL_Scancode> keys;
        for (int dot = 0; dot < 6; ++dot)
            if (cell & (1 << dot)) keys.push_back(dots[dot]);
        for (SDL_Scancode k : keys) {
            keyDown(k);
            textInput(std::string(1, static_cast<char>('a' + (k - SDL_SCANCODE_A))));
        }
        for (SDL_Scancode k : keys) keyUp(k);
        // Casting through uint8_t keeps bytes at or above 0x80 positive, matching the ints that
        // readKey returns.
        expected.push_back(static_cast<uint8_t>(table[cell]));
        // The queue is drained after each chord. A chord that gives no byte, or two, shifts got
        // against expected, and the single comparison at the end shows the mismatch.
        for (int key : drainKeys()) got.push_back(key);
    }
    EXPECT_EQ(got, expected);
}

// A letter outside the six dot keys still goes through the chord reader and comes out as a space,
// not as its own letter.
TEST_F(BrailleTest, ALetterThatIsNotABrailleKeyGivesASpace) {
    open(1);
    keyDown(SDL_SCANCODE_G);
    textInput("g");
    keyUp(SDL_SCANCODE_G);
    EXPECT_EQ(drainKeys(), std::vector<int>{' '});
}

// Arrows and digits bypass the chord reader: the arrow gives its two bytes and the digit gives its
// character.
TEST_F(BrailleTest, ArrowsAndDigitsStillWork) {
    open(1);
    pressKey(SDL_SCANCODE_UP);
    pressKey(SDL_SCANCODE_3);
    EXPECT_EQ(drainKeys(), (std::vector<int>{0, 72, '3'}));
}

// With Ctrl held, F is an ordinary key and gives control byte 6.
TEST_F(BrailleTest, CtrlWithALetterIsNotAChord) {
    open(1);
    pressKey(SDL_SCANCODE_F, KMOD_LCTRL);
    EXPECT_EQ(drainKeys(), std::vector<int>{6});
}

// In mode 2 the J+L chord types nothing itself; it raises only the one letter that follows.
TEST_F(BrailleTest, ModeTwoCapitalSignMakesTheNextLetterUpperCase) {
    open(2);
    chord({J, L});  // capital sign
    chord({F});
    chord({F});
    EXPECT_EQ(drainKeys(), (std::vector<int>{'A', 'a'}));
}

// Two capital signs in a row lock upper case for every letter until the lock is ended.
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

// The lock ends at the arrow, while the arrow's own two bytes still pass through unchanged.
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
    // The '~' is typed itself while it ends number mode, so the 'a' after it is a letter again.
    EXPECT_EQ(drainKeys(), (std::vector<int>{'1', '2', '0', '.', '~', 'a'}));
}

// The arrow is pressed and released while F is held, and D is added afterwards, so the arrow lands
// in the middle of the F+D chord.
TEST_F(BrailleTest, ReleasingAnArrowMidChordKeepsTheChordButEndsTheSigns) {
    open(2);
    chord({S, J, K, L});  // number mode on
    keyDown(F);
    keyDown(SDL_SCANCODE_RIGHT);
    keyUp(SDL_SCANCODE_RIGHT);
    keyDown(D);
    keyUp(F);
    TlCrt::processMessages();
    // The arrow's bytes are queued at once, before any chord key is released.
    EXPECT_EQ(drainKeys(), (std::vector<int>{0, 77}));
    keyUp(D);
    EXPECT_EQ(drainKeys(), std::vector<int>{'b'});  // not 2: the arrow ended number mode
}

// Starting from 0, Ctrl+Alt+F11 steps the mode 1, 2, then back to 1, and Ctrl+Alt+F12 sets 0. Each
// switch plays tones, and none of the presses queues a key byte.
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
    // These are the tones of all four switches, checked as one list in the order they were played.
    EXPECT_EQ(tonesPlayed(), (std::vector<int>{800, 1600, 800, 400, 800, 1600, 100}));
    EXPECT_EQ(TlCrt::keyCount(), 0);
}

// An out-of-range mode given at run time is read back as 1, not rejected.
TEST_F(BrailleTest, ModeThreeIsTakenAsOne) {
    open(0);
    TlCrt::setBrailleMode(3);
    EXPECT_EQ(TlCrt::brailleMode(), 1);
}

// Setting mode 0 at run time brings back plain typing without reopening the console.
TEST_F(BrailleTest, ModeOffTypesLettersAgain) {
    open(1);
    TlCrt::setBrailleMode(0);
    pressKey(SDL_SCANCODE_F);
    EXPECT_EQ(drainKeys(), std::vector<int>{'f'});
}

}  // namespace
