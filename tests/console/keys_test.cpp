// The key-down, character and key-up translation, through SDL events and the window procedure.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "console_fixture.h"
#include "platform/pump/pump_sources.h"
#include "platform/waveout/waveout.h"

namespace {
using namespace TlCrt::testing;

// One row of the key table: a test name, the scancode and modifiers to press, and every byte
// readKey must give, in order.
struct KeyCase {
    const char* name;
    SDL_Scancode key;
    uint16_t mod;
    std::vector<int> bytes;
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyTable : public ConsoleTest, public ::testing::WithParamInterface<KeyCase> {};

// Each case presses one key on a fresh console and drains the whole queue. Extended keys give a
// zero byte, then a code byte. The console must still be open afterwards, so no case in the table
// may end the program.
TEST_P(KeyTable, GivesTheConsoleCodes) {
    openSmall();
    const KeyCase& c = GetParam();
    pressKey(c.key, c.mod);
    EXPECT_EQ(drainKeys(), c.bytes) << c.name;
    EXPECT_TRUE(TlCrt::consoleOpen());
}

std::vector<KeyCase> keyCases() {
    std::vector<KeyCase> v = {
        {"Up", SDL_SCANCODE_UP, KMOD_NONE, {0, 72}},
        {"CtrlUp", SDL_SCANCODE_UP, KMOD_LCTRL, {0, 113}},
        {"Down", SDL_SCANCODE_DOWN, KMOD_NONE, {0, 80}},
        {"CtrlDown", SDL_SCANCODE_DOWN, KMOD_LCTRL, {0, 114}},
        {"Left", SDL_SCANCODE_LEFT, KMOD_NONE, {0, 75}},
        {"CtrlLeft", SDL_SCANCODE_LEFT, KMOD_RCTRL, {0, 115}},
        {"Right", SDL_SCANCODE_RIGHT, KMOD_NONE, {0, 77}},
        {"CtrlRight", SDL_SCANCODE_RIGHT, KMOD_LCTRL, {0, 116}},
        {"Home", SDL_SCANCODE_HOME, KMOD_NONE, {0, 71}},
        {"CtrlHome", SDL_SCANCODE_HOME, KMOD_LCTRL, {0, 119}},
        {"End", SDL_SCANCODE_END, KMOD_NONE, {0, 79}},
        {"CtrlEnd", SDL_SCANCODE_END, KMOD_LCTRL, {0, 117}},
        {"PageUp", SDL_SCANCODE_PAGEUP, KMOD_NONE, {0, 73}},
        {"CtrlPageUp", SDL_SCANCODE_PAGEUP, KMOD_LCTRL, {0, 132}},
        {"PageDown", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, {0, 81}},
        {"CtrlPageDown", SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL, {0, 118}},
        {"Insert", SDL_SCANCODE_INSERT, KMOD_NONE, {0, 82}},
        {"ShiftInsert", SDL_SCANCODE_INSERT, KMOD_LSHIFT, {0, 254}},
        {"CtrlInsert", SDL_SCANCODE_INSERT, KMOD_LCTRL, {0, 255}},
        {"Delete", SDL_SCANCODE_DELETE, KMOD_NONE, {0, 83}},
        {"CtrlDelete", SDL_SCANCODE_DELETE, KMOD_LCTRL, {0, 83}},
        {"ShiftUp", SDL_SCANCODE_UP, KMOD_LSHIFT, {0, 72}},
        {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, {13}},
        {"CtrlEnter", SDL_SCANCODE_RETURN, KMOD_LCTRL, {10}},
        {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, {8}},
        {"CtrlBackspace", SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, {127}},
        {"Escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, {27}},
        {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, {9}},
        {"LetterA", SDL_SCANCODE_A, KMOD_NONE, {'a'}},
        {"ShiftA", SDL_SCANCODE_A, KMOD_LSHIFT, {'A'}},
        {"CtrlA", SDL_SCANCODE_A, KMOD_LCTRL, {1}},
        {"CtrlZ", SDL_SCANCODE_Z, KMOD_LCTRL, {26}},
        {"CtrlBackslash", SDL_SCANCODE_BACKSLASH, KMOD_LCTRL, {28}},  // the dial-tone key
        {"AltA", SDL_SCANCODE_A, KMOD_LALT, {0, 30}},
        {"AltZ", SDL_SCANCODE_Z, KMOD_LALT, {0, 44}},
        {"AltQ", SDL_SCANCODE_Q, KMOD_LALT, {0, 16}},
        {"CtrlAltM", SDL_SCANCODE_M, KMOD_LALT | KMOD_LCTRL, {0, 50}},
        {"Alt1", SDL_SCANCODE_1, KMOD_LALT, {0, 120}},
        {"Alt9", SDL_SCANCODE_9, KMOD_LALT, {0, 128}},
        {"Alt0", SDL_SCANCODE_0, KMOD_LALT, {0, 129}},
        {"AltF4", SDL_SCANCODE_F4, KMOD_LALT, {0, 62}},
        {"AltLeft", SDL_SCANCODE_LEFT, KMOD_LALT, {0, 75}},
        {"F10", SDL_SCANCODE_F10, KMOD_NONE, {0, 68}},
        {"Space", SDL_SCANCODE_SPACE, KMOD_NONE, {' '}},
        {"Digit", SDL_SCANCODE_5, KMOD_NONE, {'5'}},
    };
    // F1 to F12 are added in a loop. Plain codes run from 59 to 70 and Ctrl codes from 94 to 105,
    // one code per step, just as the scancodes step from SDL_SCANCODE_F1.
    const char* fnames[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                            "F7", "F8", "F9", "F10", "F11", "F12"};
    const int plain[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70};
    const int withCtrl[] = {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105};
    // KeyCase keeps only a char pointer to its name, so the built names live in a static vector.
    // Reserving 24 places first keeps push_back from reallocating, which would leave the earlier
    // c_str pointers dangling.
    static std::vector<std::string> names;
    names.reserve(24);
    for (int i = 0; i < 12; ++i) {
        auto sc = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i);
        names.push_back(std::string("Plain") + fnames[i]);
        v.push_back({names.back().c_str(), sc, KMOD_NONE, {0, plain[i]}});
        names.push_back(std::string("Ctrl") + fnames[i]);
        v.push_back({names.back().c_str(), sc, KMOD_LCTRL, {0, withCtrl[i]}});
    }
    return v;
}

// The name generator uses each case's own name, so a failure is reported as, for example,
// Keys/KeyTable.GivesTheConsoleCodes/CtrlF5.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(keyCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// On the Brazilian keyboard the backslash is on the key left of Z: the key's symbol counts.
TEST_F(ConsoleTest, CtrlBackslashWhereverTheLayoutPutsIt) {
    openSmall();
    // The events are built by hand so that the scancode (the key left of Z) and the symbol
    // (backslash) can differ. Ctrl with that key must still give 28.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        // The windowID is set to the console window's SDL id, so the events reach that window's
        // handler.
        e.key.windowID = platform::sdlWindowId(TlCrt::consoleWindow);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_NONUSBACKSLASH;
        e.key.keysym.sym = '\\';
        e.key.keysym.mod = KMOD_LCTRL;
        SDL_PushEvent(&e);
    }
    EXPECT_EQ(drainKeys(), std::vector<int>{28});
}

// Typing runs ahead of reading: each key keeps the Shift it was pressed with.
TEST_F(ConsoleTest, ShiftIsKeptWithEachQueuedKey) {
    openSmall();
    pressKey(SDL_SCANCODE_RIGHT, KMOD_LSHIFT);
    pressKey(SDL_SCANCODE_RIGHT);
    pressKey(SDL_SCANCODE_A, KMOD_LSHIFT);
    std::vector<bool> shifts;
    for (int i = 0; i < 5; ++i) {
        TlCrt::readKey();
        shifts.push_back(TlCrt::shiftWithKey());
    }
    EXPECT_EQ(shifts, (std::vector<bool>{true, true, false, false, true}));
}

// The text event carries UTF-8, and the queued byte is its Windows-1252 value: 0xE7 for ç.
TEST_F(ConsoleTest, CedillaArrivesAsItsWindows1252Byte) {
    openSmall();
    keyDown(SDL_SCANCODE_SEMICOLON);
    textInput("ç");
    keyUp(SDL_SCANCODE_SEMICOLON);
    EXPECT_EQ(drainKeys(), std::vector<int>{0xE7});
}

// The 'a' text that comes with an Alt press is dropped, so only the Alt code reaches the queue.
// The next plain key is not affected.
TEST_F(ConsoleTest, TheTextOfAnAltCombinationIsNotTyped) {
    openSmall();
    keyDown(SDL_SCANCODE_A, KMOD_LALT);
    textInput("a");
    keyUp(SDL_SCANCODE_A, KMOD_LALT);
    pressKey(SDL_SCANCODE_B);
    EXPECT_EQ(drainKeys(), (std::vector<int>{0, 30, 'b'}));
}

// Right Alt counts as AltGr here: its text is typed as a character, and no Alt code is queued.
TEST_F(ConsoleTest, AltGrWithAKeyIsText) {
    openSmall();
    keyDown(SDL_SCANCODE_Q, KMOD_RALT);
    textInput("/");
    keyUp(SDL_SCANCODE_Q, KMOD_RALT);
    EXPECT_EQ(drainKeys(), std::vector<int>{'/'});
}

// With checkBreak off, Alt+F4 is just a key: it gives its code and the window stays.
TEST_F(ConsoleTest, AltF4WithBreakHandlingOffStaysAKey) {
    openSmall();
    pressKey(SDL_SCANCODE_F4, KMOD_LALT);
    EXPECT_EQ(drainKeys(), (std::vector<int>{0, 62}));
    EXPECT_TRUE(platform::isWindow(TlCrt::consoleWindow));
}

// With checkBreak on, Alt+F4 destroys the window and the exit handler receives 0. The handler here
// throws ProgramEnded, which the catch turns back into a check. FAIL runs only if neither
// keyPressed call ends the program.
TEST_F(ConsoleTest, AltF4WithBreakHandlingOnClosesTheWindowAndEndsWithZero) {
    openSmall();
    TlCrt::checkBreak = true;
    pressKey(SDL_SCANCODE_F4, KMOD_LALT);
    try {
        TlCrt::keyPressed();
        TlCrt::keyPressed();
        FAIL() << "the program should have ended";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_FALSE(platform::isWindow(TlCrt::consoleWindow));
}

// With checkBreak on, Alt with a letter is left to the system and queues nothing. Alt with an
// arrow still gives the plain arrow bytes.
TEST_F(ConsoleTest, AltLettersGoToTheSystemWhileBreakHandlingIsOn) {
    openSmall();
    TlCrt::checkBreak = true;
    pressKey(SDL_SCANCODE_A, KMOD_LALT);
    pressKey(SDL_SCANCODE_LEFT, KMOD_LALT);
    EXPECT_EQ(drainKeys(), (std::vector<int>{0, 75}));
}

// With checkBreak on, Ctrl+Pause ends the program with 255 from inside keyPressed.
TEST_F(ConsoleTest, CtrlBreakEndsTheProgramWith255WhileBreakHandlingIsOn) {
    openSmall();
    TlCrt::checkBreak = true;
    pressKey(SDL_SCANCODE_PAUSE, KMOD_LCTRL);
    try {
        TlCrt::keyPressed();
        FAIL() << "the program should have ended";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 255);
    }
}

// With checkBreak off, the same Ctrl+Pause press is only byte 3 in the queue.
TEST_F(ConsoleTest, CtrlBreakIsOnlyAControlCharacterWhileBreakHandlingIsOff) {
    openSmall();
    pressKey(SDL_SCANCODE_PAUSE, KMOD_LCTRL);
    EXPECT_EQ(drainKeys(), std::vector<int>{3});
}

// The 7 posted with WM_QUIT is not the exit code; the program ends with 255.
TEST_F(ConsoleTest, AQuitMessageEndsTheProgramWith255) {
    openSmall();
    platform::postMessage(nullptr, platform::WM_QUIT, 7);
    try {
        TlCrt::processMessages();
        FAIL() << "the program should have ended";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 255);
    }
}

// Closing from the window frame ends the program from inside readKey with 0, and leaves both the
// window and the console closed.
TEST_F(ConsoleTest, ClosingTheWindowFromItsFrameEndsTheProgramWithZero) {
    openSmall();
    closeFromFrame();
    try {
        TlCrt::readKey();
        FAIL() << "the program should have ended";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_FALSE(platform::isWindow(TlCrt::consoleWindow));
    EXPECT_FALSE(TlCrt::consoleOpen());
}

// closeConsole throws through the exit handler, here with 0. The checks after the try block still
// run: the queued 'x' is gone and the window is destroyed.
TEST_F(ConsoleTest, CloseConsoleEmptiesTheQueueAndEndsWithZero) {
    openSmall();
    pressKey(SDL_SCANCODE_X);
    try {
        TlCrt::closeConsole();
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(TlCrt::keyCount(), 0);
    EXPECT_FALSE(platform::isWindow(TlCrt::consoleWindow));
}

// This death test runs with no fixture: no exit handler is set and the Windows folder does not
// exist. The real exit path must therefore end the child process with code 0.
TEST(ConsoleDeath, CloseConsoleExitsWithZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("TELUVA_WINDIR", "/nonexistent-teluva", 1);
            TlCrt::screenRows = 4;
            TlCrt::clearScreen();
            TlCrt::closeConsole();
        },
        ::testing::ExitedWithCode(0), "");
}

// Without an exit handler, a posted quit seen by readKey must end the real process with 255.
TEST(ConsoleDeath, AQuitMessageExitsWith255) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("TELUVA_WINDIR", "/nonexistent-teluva", 1);
            TlCrt::screenRows = 4;
            TlCrt::clearScreen();
            platform::postQuitMessage(0);
            TlCrt::readKey();
        },
        ::testing::ExitedWithCode(255), "");
}

// Every way the program ends runs the end step while the wave output is still playing (a pump
// source) and text waits without its line end: the step must find the window layer, the pumps
// and the device still there.
struct Ending {
    // A name for the test's label.
    const char* name;
    // The exit code the process must end with.
    int code;
    // Runs the ending; it is not expected to return.
    void (*end)();
};

void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.name;
}

class EndWithSoundAndText : public ::testing::TestWithParam<Ending> {};

// Opens a wave device on 11025 bytes of 8-bit mono PCM at 11025 samples a second, one second of
// mid-level silence. It then writes text with no line end and runs the ending while both are
// pending.
void playAndWriteThenEnd(const Ending& ending) {
    setenv("TELUVA_WINDIR", "/nonexistent-teluva", 1);
    // SDL's disk audio driver writes its output to /dev/null, and the delay keeps the buffer
    // unfinished when the ending runs.
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "200", 1);  // the buffer is still playing at the end
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    // The samples and header are static, so they stay valid while the device plays on through the
    // process's exit.
    static uint8_t samples[11025];
    std::fill(std::begin(samples), std::end(samples), uint8_t{128});
    static platform::WaveHeader header{samples, sizeof samples};
    platform::PcmFormat format{platform::WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8};
    platform::WaveOut out = nullptr;
    // If the device cannot be opened, the text and the ending still run, and the exit code is
    // checked all the same.
    if (platform::waveOutOpen(&out, format, TlCrt::consoleWindow) == 0) {
        platform::waveOutPrepareHeader(out, &header);
        platform::waveOutWrite(out, &header);
    }
    TlCrt::write("sem fim de linha");
    ending.end();
}

TEST_P(EndWithSoundAndText, EndsCleanlyWithItsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playAndWriteThenEnd(GetParam()), ::testing::ExitedWithCode(GetParam().code), "");
}

// Four endings: leaving through std::exit, closeConsole, a quit message, and Ctrl+Pause with break
// handling on. Each is paired with the code it must exit with.
INSTANTIATE_TEST_SUITE_P(ConsoleDeath, EndWithSoundAndText,
                         ::testing::Values(Ending{"ReturnFromTheProgram", 0, [] { std::exit(0); }},
                                           Ending{"CloseConsole", 0, [] { TlCrt::closeConsole(); }},
                                           Ending{"QuitMessage", 255,
                                                  [] {
                                                      platform::postQuitMessage(0);
                                                      TlCrt::readKey();
                                                  }},
                                           Ending{"CtrlBreak", 255,
                                                  [] {
                                                      TlCrt::checkBreak = true;
                                                      pressKey(SDL_SCANCODE_PAUSE, KMOD_LCTRL);
                                                      TlCrt::readKey();
                                                  }}),
                         [](const ::testing::TestParamInfo<Ending>& i) {
                             return std::string(i.param.name);
                         });

// Sixty-three letters fill all but one byte of the 64-byte queue. A two-byte arrow no longer fits
// and is dropped whole. A one-byte letter then takes the last place, and once the queue is full,
// both a further arrow and a letter are dropped.
TEST_F(ConsoleTest, SixtyThreeQueuedBytesDropAnArrowButKeepALetter) {
    openSmall();
    for (int i = 0; i < 63; ++i) pressKey(SDL_SCANCODE_A);
    TlCrt::processMessages();
    ASSERT_EQ(TlCrt::keyCount(), 63);
    pressKey(SDL_SCANCODE_UP);
    TlCrt::processMessages();
    EXPECT_EQ(TlCrt::keyCount(), 63);
    pressKey(SDL_SCANCODE_B);
    TlCrt::processMessages();
    EXPECT_EQ(TlCrt::keyCount(), 64);
    pressKey(SDL_SCANCODE_UP);
    pressKey(SDL_SCANCODE_C);
    TlCrt::processMessages();
    EXPECT_EQ(TlCrt::keyCount(), 64);
    std::vector<int> keys = drainKeys();
    ASSERT_EQ(keys.size(), 64u);
    // The last two bytes show order is kept: the 63rd 'a', then the 'b' that took the final place.
    EXPECT_EQ(keys[62], 'a');
    EXPECT_EQ(keys[63], 'b');
}

// shiftHeld and ctrlHeld follow the modifiers carried by key messages: Shift is held after the
// Shift and Right downs and released once LSHIFT goes up with no modifier.
TEST_F(ConsoleTest, ShiftStateIsReadFromTheKeyMessages) {
    openSmall();
    keyDown(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    keyDown(SDL_SCANCODE_RIGHT, KMOD_LSHIFT);
    TlCrt::processMessages();
    EXPECT_TRUE(TlCrt::shiftHeld());
    EXPECT_FALSE(TlCrt::ctrlHeld());
    keyUp(SDL_SCANCODE_RIGHT, KMOD_LSHIFT);
    keyUp(SDL_SCANCODE_LSHIFT, KMOD_NONE);
    TlCrt::processMessages();
    EXPECT_FALSE(TlCrt::shiftHeld());
}

// Wakes the test from inside readKey's sleep: looks at the caret, then types a key.
struct TypeLater : platform::PumpSource {
    Uint32 due;
    bool fired = false;
    bool caretWhileWaiting = false;
    bool waitingSeen = false;
    explicit TypeLater(int ms) : due(SDL_GetTicks() + ms) {}
    // Returns 0 once due and the milliseconds left before that. After firing it returns -1, so the
    // pump stops calling it.
    int msUntilDue() override {
        if (fired) return -1;
        Uint32 now = SDL_GetTicks();
        // The subtraction runs only when now is before due, so it cannot wrap.
        return now >= due ? 0 : static_cast<int>(due - now);
    }
    // Called from within readKey's sleep: it records the caret and the waiting flag as they are
    // mid-wait, then presses K, which wakes readKey.
    void service() override {
        fired = true;
        caretWhileWaiting = platform::caretVisible();
        waitingSeen = TlCrt::testing::waiting();
        pressKey(SDL_SCANCODE_K);
    }
};

// readKey sleeps until TypeLater fires about 150 ms later. The upper bound of 1000 ms catches a
// wake-up that was missed. Once the key is read, the caret is hidden and the waiting flag is
// cleared.
TEST_F(ConsoleTest, ReadKeySleepsUntilAKeyComesAndShowsTheCaretMeanwhile) {
    openSmall();
    focus(true);
    TlCrt::processMessages();
    ASSERT_TRUE(focused());
    TlCrt::gotoXY(3, 2);
    TypeLater later(150);
    platform::addPumpSource(&later);
    Uint32 start = SDL_GetTicks();
    uint8_t k = TlCrt::readKey();
    Uint32 took = SDL_GetTicks() - start;
    platform::removePumpSource(&later);
    EXPECT_EQ(k, 'k');
    EXPECT_GE(took, 140u);
    EXPECT_LT(took, 1000u);
    EXPECT_TRUE(later.caretWhileWaiting);
    EXPECT_TRUE(later.waitingSeen);
    EXPECT_FALSE(platform::caretVisible());
    EXPECT_FALSE(waiting());
}

// Without the focus, the caret stays hidden for the whole wait.
TEST_F(ConsoleTest, NoCaretWithoutTheFocus) {
    openSmall();
    TypeLater later(50);
    platform::addPumpSource(&later);
    TlCrt::readKey();
    platform::removePumpSource(&later);
    EXPECT_FALSE(later.caretWhileWaiting);
}

TEST_F(ConsoleTest, CaretGoesWithTheFocusAndComesBackWithIt) {
    openSmall();
    focus(true);
    // Services run 30 ms apart. The first look is taken before focus is dropped, the second after
    // the drop, the third after focus comes back, and the fourth before Q is pressed. After step 3
    // it returns -1.
    struct Steps : platform::PumpSource {
        int step = 0;
        Uint32 next = SDL_GetTicks() + 30;
        std::vector<bool> seen;
        int msUntilDue() override {
            if (step > 3) return -1;
            Uint32 now = SDL_GetTicks();
            return now >= next ? 0 : static_cast<int>(next - now);
        }
        void service() override {
            seen.push_back(platform::caretVisible());
            next = SDL_GetTicks() + 30;
            if (step == 0) focus(false);
            if (step == 1) focus(true);
            if (step == 3) pressKey(SDL_SCANCODE_Q);
            ++step;
        }
    } steps;
    platform::addPumpSource(&steps);
    EXPECT_EQ(TlCrt::readKey(), 'q');
    platform::removePumpSource(&steps);
    ASSERT_EQ(steps.seen.size(), 4u);
    EXPECT_TRUE(steps.seen[0]);
    EXPECT_FALSE(steps.seen[1]);
    EXPECT_TRUE(steps.seen[2]);
    EXPECT_TRUE(steps.seen[3]);
}

// Counters written by the hook and read by the test; the message they record is posted from
// another thread.
std::atomic<int> hookCalls{0};
std::atomic<intptr_t> hookHeader{0};
void onWaveDone(platform::Window, uintptr_t, intptr_t lParam) {
    ++hookCalls;
    hookHeader = lParam;
}

TEST_F(ConsoleTest, WaveDoneReachesTheHookFromAnotherThread) {
    openSmall();
    hookCalls = 0;
    TlCrt::waveDoneHook.handler = onWaveDone;
    TlCrt::waveDoneHook.on = true;
    // The message is posted from a second thread and joined before waiting, so waitMessage finds
    // it already queued.
    std::thread t([] { TlCrt::postToConsole(platform::MM_WOM_DONE, 0, 0x1234); });
    t.join();
    TlCrt::waitMessage();
    TlCrt::processMessages();
    EXPECT_EQ(hookCalls.load(), 1);
    EXPECT_EQ(hookHeader.load(), 0x1234);
    // With on false the message is still consumed, but the handler is not called, so the count
    // stays at 1.
    TlCrt::waveDoneHook.on = false;
    TlCrt::postToConsole(platform::MM_WOM_DONE, 0, 0x99);
    TlCrt::processMessages();
    EXPECT_EQ(hookCalls.load(), 1);
}

TEST_F(ConsoleTest, AWakeUpMessageEndsWaitMessage) {
    openSmall();
    // Pending startup messages are handled first, so waitMessage returns only for the wake-up
    // posted 100 ms later.
    TlCrt::processMessages();
    std::thread t([] {
        SDL_Delay(100);
        TlCrt::postToConsole(platform::WM_WAKE_SPEECH);
    });
    Uint32 start = SDL_GetTicks();
    TlCrt::waitMessage();
    Uint32 took = SDL_GetTicks() - start;
    t.join();
    EXPECT_GE(took, 90u);
    EXPECT_LT(took, 2000u);
    TlCrt::processMessages();
    // The wake-up ends the wait but puts no byte in the queue.
    EXPECT_EQ(TlCrt::keyCount(), 0);
}

// The W press is already queued before delay starts. delay still sleeps its full time, then
// handles the waiting key, so afterwards one byte is queued.
TEST_F(ConsoleTest, DelaySleepsThenHandlesWaitingKeys) {
    openSmall();
    pressKey(SDL_SCANCODE_W);
    Uint32 start = SDL_GetTicks();
    TlCrt::delay(120);
    EXPECT_GE(SDL_GetTicks() - start, 115u);
    EXPECT_EQ(TlCrt::keyCount(), 1);
}

}  // namespace

// A loop that shows something until a key (the CD player's position line) answers the key when
// it comes, not when its sleep is over, and is not taken for a wait for the user.
TEST_F(ConsoleTest, AKeyEndsADelayAndStaysQueued) {
    openSmall();
    struct LatePress : platform::PumpSource {
        std::chrono::steady_clock::time_point at =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        bool pressed = false, sawWaiting = false;
        int msUntilDue() override {
            if (pressed) return -1;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                at - std::chrono::steady_clock::now());
            // Clamps a time already past to 0, so a late pump reports the press as due now.
            return static_cast<int>(std::max<int64_t>(0, left.count()));
        }
        void service() override {
            pressed = true;
            // The waiting flag is read from inside the delay, to check that delayOrKey is not
            // counted as a wait for the user.
            sawWaiting = waiting();
            pressKey(SDL_SCANCODE_X);
        }
    } press;
    platform::addPumpSource(&press);
    auto start = std::chrono::steady_clock::now();
    // True means the delay was ended by a key. The 'x' stays in the queue for the caller to read.
    EXPECT_TRUE(TlCrt::delayOrKey(30000));
    // Ended by the key: far short of its 30 s however busy the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    platform::removePumpSource(&press);
    EXPECT_TRUE(press.pressed);
    EXPECT_FALSE(press.sawWaiting);
    EXPECT_EQ(drainKeys(), std::vector<int>{'x'});
    // No key: each sleeps its time and says so (waitForKey is the media player's idle loop).
    EXPECT_FALSE(TlCrt::delayOrKey(20));
    EXPECT_FALSE(TlCrt::waitForKey(20));
}
