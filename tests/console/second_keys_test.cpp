// The desktop-safe second keys: desktops take Ctrl+Alt+F1..F12, so the screen review and the
// braille keyboard also answer to keys of section TECLAS (Ctrl+Shift+F9, F11, F12 by default).
#include <SDL.h>

#include "console/state.h"
#include "console_fixture.h"

namespace {
using namespace TlCrt::testing;

constexpr uint16_t kCtrlShift = KMOD_LCTRL | KMOD_LSHIFT;

TEST_F(ConsoleTest, TheSecondKeysDoWhatTheirCtrlAltKeysDo) {
    openSmall();
    // The review key: 0 and its own code, which isReviewKey knows; so is Ctrl+Alt+F9.
    pressKey(SDL_SCANCODE_F9, kCtrlShift);
    EXPECT_EQ(drainKeys(), (std::vector<int>{0, TlCrt::reviewKeyCode}));
    EXPECT_TRUE(TlCrt::isReviewKey(TlCrt::reviewKeyCode));
    pressKey(SDL_SCANCODE_F9, KMOD_LCTRL | KMOD_LALT);
    ASSERT_EQ(TlCrt::readKey(), 0);
    EXPECT_TRUE(TlCrt::isReviewKey(TlCrt::readKey()));
    // Ctrl+F9 alone is no review key.
    pressKey(SDL_SCANCODE_F9, KMOD_LCTRL);
    ASSERT_EQ(TlCrt::readKey(), 0);
    EXPECT_FALSE(TlCrt::isReviewKey(TlCrt::readKey()));

    // Braille on, next mode, off, with their tones.
    pressKey(SDL_SCANCODE_F11, kCtrlShift);
    TlCrt::processMessages();
    EXPECT_EQ(TlCrt::brailleMode(), 1);
    pressKey(SDL_SCANCODE_F11, kCtrlShift);
    TlCrt::processMessages();
    EXPECT_EQ(TlCrt::brailleMode(), 2);
    pressKey(SDL_SCANCODE_F12, kCtrlShift);
    TlCrt::processMessages();
    EXPECT_EQ(TlCrt::brailleMode(), 0);
    EXPECT_EQ(tonesPlayed(), (std::vector<int>{800, 1600, 800, 400, 100}));
    EXPECT_TRUE(drainKeys().empty());
    EXPECT_EQ(TlCrt::reviewKeyName(), "Ctrl+Shift+F9");
}

TEST_F(ConsoleTest, TheSecondKeysComeFromTeluvaIni) {
    openSmall(4, "[TECLAS]\nREVISAO=ctrl+shift+r\nBRAILLE=Alt+Shift+B\nSEMBRAILLE=F12\n");
    EXPECT_EQ(TlCrt::reviewKeyName(), "Ctrl+Shift+R");
    EXPECT_EQ(TlCrt::brailleNextKeyName(), "Shift+Alt+B");
    // A key with neither Ctrl nor Alt would take a typed character: the default stays.
    EXPECT_EQ(TlCrt::brailleOffKeyName(), "Ctrl+Shift+F12");
    pressKey(SDL_SCANCODE_R, kCtrlShift);
    EXPECT_EQ(drainKeys(), (std::vector<int>{0, TlCrt::reviewKeyCode}));
    // The old second key is an ordinary Ctrl+F9 again.
    pressKey(SDL_SCANCODE_F9, kCtrlShift);
    EXPECT_EQ(drainKeys(), (std::vector<int>{0, 102}));
    pressKey(SDL_SCANCODE_B, KMOD_LALT | KMOD_LSHIFT);
    TlCrt::processMessages();
    EXPECT_EQ(TlCrt::brailleMode(), 1);
    EXPECT_TRUE(drainKeys().empty());
}

TEST(SecondKeyNames, ParseModifiersAndKeys) {
    struct Case {
        const char* text;
        int vk;
        bool ctrl, shift, alt;
    } cases[] = {
        {"Ctrl+Shift+F9", platform::VK_F1 + 8, true, true, false},
        {"control+alt+f12", platform::VK_F12, true, false, true},
        {"Alt+7", '7', false, false, true},
        {"Ctrl+F13", 0, false, false, false},
        {"Ctrl+Shift+", 0, false, false, false},
        {"Super+F9", 0, false, false, false},
        {"Shift+F9", 0, false, false, false},
        {"F9", 0, false, false, false},
        {"", 0, false, false, false},
    };
    for (const Case& c : cases) {
        const TlCrt::detail::SecondKey key = TlCrt::detail::parseSecondKey(c.text);
        EXPECT_EQ(key.vk, c.vk) << c.text;
        if (key.vk == 0) continue;
        EXPECT_EQ(key.ctrl, c.ctrl) << c.text;
        EXPECT_EQ(key.shift, c.shift) << c.text;
        EXPECT_EQ(key.alt, c.alt) << c.text;
    }
}

}  // namespace
