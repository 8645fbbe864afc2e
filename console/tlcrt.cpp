// TlCrt: shared variables, the unit's state, its load-time set-up and the ways the program ends.
#include <cstdlib>
#include <iostream>

#include "console/state.h"
#include "platform/waveout/tone.h"

namespace TlCrt {

int32_t screenColumns = 80;
int32_t screenRows = 25;
TextWindowRect textWindow;
uint8_t textAttr = 0x07;
platform::Window consoleWindow = nullptr;
bool checkBreak = true;
WaveDoneHook waveDoneHook;
SilenceHandler silenceHook = nullptr;

namespace detail {

ConsoleState state;

void ensureClassRegistered() {
    if (state.classRegistered) return;
    platform::registerClass("TlWinCrt", windowProc);
    state.classRegistered = true;
}

namespace {
// Runs whenever the program ends. With the window still there (the program did not end through
// closeConsole) the window stays as it is, marked as finished, until the process is gone.
void endOfProgram() {
    if (state.ending) return;
    // From here on nothing pumps or opens the window: what is left is only shown.
    state.ending = true;
    flushOutputAtEnd();
    if (state.created && platform::isWindow(consoleWindow)) {
        platform::setWindowCaption(consoleWindow, inactiveTitle);
        checkBreak = false;
        platform::setWindowProc(consoleWindow, platform::defaultWindowProc);
    }
    stopTone();
}
}  // namespace

void loadTimeSetup() {
    state.caption = platform::programFileName().substr(0, 80);
    bindStandardFiles();
    std::atexit(endOfProgram);
}

[[noreturn]] void endProgram(int exitCode) {
    if (state.exitHandler) state.exitHandler(exitCode);
    // The handler must not return; if it does, end anyway.
    std::exit(exitCode);
}

namespace {
struct LoadTime {
    LoadTime() { loadTimeSetup(); }
};
LoadTime loadTime;
}  // namespace

}  // namespace detail
}  // namespace TlCrt
