// For the launcher tests: the whole program run in this process on the built configuration, its
// recorded messages and the letters it echoes turned into tones of their own, keys typed when it
// waits for one, and its end caught.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing.h"
#include "console/tlcrt.h"
#include "engines/tlsapi_testing.h"
#include "launcher/sonateca.h"
#include "platform/pump/pump_sources.h"
#include "platform/window/window.h"
#include "speech/messages_testing.h"
#include "speech/settings_fixture.h"
#include "speech/settings_testing.h"
#include "support/pipe_capture.h"
#include "synth/tlwav_testing.h"

namespace launcher_test {

struct ProgramEnded {
    int exitCode;
};

// Does the next step of a script each time the program waits for a key.
struct Typist : platform::PumpSource {
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    bool busySince = true;  // the program has taken the last key
    bool armed = false;     // the program runs (what came before is not its waiting)
    Typist() { platform::addPumpSource(this); }
    ~Typist() override { platform::removePumpSource(this); }
    int msUntilDue() override {
        if (!armed || next >= steps.size()) return -1;
        if (!TlCrt::testing::waiting()) busySince = true;
        return TlCrt::testing::waiting() && busySince ? 0 : 1;
    }
    void service() override {
        busySince = false;
        steps[next++]();
    }
};

inline std::function<void()> key(SDL_Scancode code) {
    return [code] { TlCrt::testing::pressKey(code); };
}

// Notes the screen and the caption each time the pumps run, so they can be looked at after the
// program has ended and its window is gone.
struct ScreenWatch : platform::PumpSource {
    std::vector<std::string> rows;
    std::vector<std::string> captions;  // each different caption, in order
    ScreenWatch() { platform::addPumpSource(this); }
    ~ScreenWatch() override { platform::removePumpSource(this); }
    int msUntilDue() override { return TlCrt::consoleWindow ? 0 : -1; }
    void service() override;
};

// The screen's rows as text, blanks at the right removed.
inline std::vector<std::string> screenRows() {
    std::vector<std::string> rows;
    for (int r = 1; r <= TlCrt::screenRows; ++r) {
        std::string row;
        for (int c = 1; c <= TlCrt::screenColumns; ++c)
            row += static_cast<char>(TlCrt::screenCharAt(c, r));
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

inline void ScreenWatch::service() {
    if (!TlCrt::screenChars()) return;
    rows = screenRows();
    std::string caption = platform::windowCaption(TlCrt::consoleWindow);
    if (captions.empty() || captions.back() != caption) captions.push_back(caption);
}

class Program : public settings_test::IniFolders {
protected:
    void SetUp() override {
        IniFolders::SetUp();
        TlCrt::testing::reset();
        tlwav::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        tlwin::testing::resetSpeech();
        makeTones();
        windowsIni(configuration());
        TlCrt::testing::setExitHandler([](int code) { throw ProgramEnded{code}; });
    }
    void TearDown() override {
        tlwin::testing::resetSpeech();
        tlwav::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        TlCrt::testing::reset();
        IniFolders::TearDown();
    }

    // Runs the program with these arguments (after its name); its exit code.
    int run(std::vector<std::string> args = {}) {
        args.insert(args.begin(), "sonateca");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        typist.armed = true;
        int exitCode = -1;
        try {
            SonaTeca::run(static_cast<int>(argv.size()), argv.data());
        } catch (const ProgramEnded& end) {
            exitCode = end.exitCode;
        }
        // The device's last bytes reach the capture when it closes.
        tlwav::testing::reset();
        return exitCode;
    }

    std::vector<std::string> heard() const {
        return sound_test::collapsed(sound_test::heard(capture.bytes(), names_));
    }

    mutable sound_test::PipeCapture capture;
    Typist typist;
    ScreenWatch screen;

private:
    std::string configuration() const {
        std::ifstream in(SONATECA_BINARY_DIR "/share/teluva/TELUVA.INI");
        std::ostringstream out;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("DIRLETRAS=", 0) == 0)
                line = "DIRLETRAS=" + (root() / "letters").string();
            if (line.rfind("DIRSONATECA=", 0) == 0)
                line = "DIRSONATECA=" + (root() / "msg").string();
            out << line << "\n";
        }
        return out.str();
    }
    void tone(const std::filesystem::path& file, const std::string& name, uint8_t value) {
        sound_test::writeFile(file.string(),
                              sound_test::waveImage(sound_test::tone8(300, value, 1), 11025));
        names_[value] = name;
    }
    void makeTones() {
        std::filesystem::create_directory(root() / "letters");
        std::filesystem::create_directory(root() / "msg");
        uint8_t value = 1;
        for (const char* code : {"KTNICIAL", "KTQUALOP", "KTFINAL", "KTASOPC", "KTAJUDA",
                                 "KTDISNAO", "KTNAOACH", "KTOK", "KTSTATUS", "KTERRMCI",
                                 "KTAJUOPC", "KTDESIST", "KTAJUMEN"})
            tone(root() / "msg" / (std::string(code) + ".wav"), code, value++);
        // The echo of the keys the tests type: the letter itself, or "Esc" and "0".
        for (int c : {int('x'), int('f'), int('t'), int('i'), int('c'), int('a'), 0, 27}) {
            const std::string name = c == 0 ? "0" : c == 27 ? "Esc" : std::string(1, char(c));
            tone(root() / "letters" / ("_" + std::to_string(c) + ".wav"), name, value++);
        }
    }
    std::map<uint8_t, std::string> names_;
};

}  // namespace launcher_test
