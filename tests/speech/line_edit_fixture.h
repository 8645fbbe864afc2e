// A console of 12 rows, the speech front end with recorded files made by the test and a
// counterfeit engine, and keys fed one at a time: what the user hears is checked in order.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/review_testing.h"
#include "console/testing.h"
#include "console/tlcrt.h"
#include "engines/tlsapi_testing.h"
#include "speech/messages_testing.h"
#include "speech/settings_testing.h"
#include "speech/tlwin.h"
#include "support/heard.h"
#include "support/key_feeder.h"
#include "synth/tlwav_testing.h"

namespace line_edit_test {

using heard::Names;

struct ProgramEnded {
    int code;
};

class LineEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TELUVA_WINDIR", ear.dir().c_str(), 1);
        writeIni("");
        TlCrt::testing::reset();
        TlCrt::testing::setExitHandler([](int code) { throw ProgramEnded{code}; });
        tlwav::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        tlwin::testing::resetSpeech();
        review::testing::reset();
        tlwin::typingEcho = true;
        TlCrt::screenRows = 12;
        TlCrt::checkBreak = false;
        TlCrt::clearScreen();
        ear.useFolders();
        ear.useEngine();
        // Everything the tests type or the field says.
        ear.letters("abcdefghijklmnopqrstuvwxyzACDSXY0123456789 -!\xE9\x1b");
        ear.messages({"_DEL", "_APFCPO", "_APICPO", "_CPOAPA", "_FALACI", "_FALDLG", "_VELOC",
                      "_FON65"});
        ear.dialTones("0123456789#X");
    }
    void TearDown() override {
        tlwav::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        tlwin::testing::resetSpeech();
        review::testing::reset();
        TlCrt::testing::reset();
    }
    // The settings file, with the common message folder of the test.
    void writeIni(const std::string& more) {
        std::ofstream(ear.dir() / "TELUVA.INI")
            << "[VIDEO]\nFONTE=DejaVu Sans Mono\n[TRADUTOR]\nDIRLETRAS=" << ear.folder("common")
            // A speed change starts the diphone voice again: it needs its data.
            << "\nDIRDIFONES=" SONATECA_BINARY_DIR "/share/teluva/som/difones\n" << more
            << "\n[SINTETIZADOR]\nDIFONES1=DIFONES1\nDIFONES2=DIFONES2\nDIFONES3=DIFONES3\n"
            << "DIFONES4=DIFONES4\nDIFONES5=DIFONES5\n";
    }
    // Edits text with these keys; what is heard is left in `heardNow`.
    uint8_t edit(std::string& text, const std::string& keys, int maxLength = 40, int width = 30,
                 int column = 5, int row = 3) {
        key_feeder::KeyFeeder feeder(keys);
        const uint8_t code = tlwin::lineEdit(text, column, row, maxLength, width);
        EXPECT_FALSE(feeder.ranOut()) << keys;
        EXPECT_TRUE(feeder.done()) << keys;
        heardNow = ear.take();
        return code;
    }
    static std::string screenText(int column, int row, int count) {
        std::string s;
        for (int c = column; c < column + count; ++c) s += static_cast<char>(TlCrt::screenCharAt(c, row));
        return s;
    }
    static std::string clipboard() {
        char* text = SDL_GetClipboardText();
        std::string s = text ? text : "";
        SDL_free(text);
        return s;
    }

    heard::Ear ear;
    Names heardNow;
};

}  // namespace line_edit_test
