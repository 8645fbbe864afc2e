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
                      "_FON65", "_COPIAD", "_COLADO", "_POSICA", "_FIMTXT", "_de"});
        ear.dialTones("0123456789#X");
    }
    void TearDown() override {
        tlwav::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        tlwin::testing::resetSpeech();
        review::testing::reset();
        TlCrt::testing::reset();
        platform::waveout_testing::closeIdleDevice();
    }
    // The settings file, with the common message folder of the test and a diphone folder in
    // which the built-in voice can start (its rules from the sources, its sets empty).
    void writeIni(const std::string& more) {
        const auto diphones = ear.dir() / "difones";
        if (!std::filesystem::exists(diphones)) {
            std::filesystem::create_directory(diphones);
            for (const char* f : {"regras.rgr", "portug.exc"})
                std::filesystem::copy_file(std::filesystem::path(SONATECA_SOURCE_DIR) / "data" / f,
                                           diphones / f);
            for (int level = 1; level <= 5; ++level)
                for (const char* ext : {".IND", ".DIF"})
                    std::ofstream(diphones / ("DIFONES" + std::to_string(level) + ext));
        }
        std::ofstream ini(ear.dir() / "TELUVA.INI");
        ini << "[VIDEO]\nFONTE=DejaVu Sans Mono\n[TRADUTOR]\nDIRLETRAS=" << ear.folder("common")
            << "\nDIRDIFONES=" << diphones.string() << "\n" << more;
        if (more.find("[SINTETIZADOR]") == std::string::npos) ini << "[SINTETIZADOR]\n";
        for (int level = 1; level <= 5; ++level)
            ini << "DIFONES" << level << "=DIFONES" << level << "\n";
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
