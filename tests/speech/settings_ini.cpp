// TELUVA.INI lookups: which file, "@" for the program folder, numbers and switches.
#include <gtest/gtest.h>

#include "platform/profile/profile.h"
#include "settings_fixture.h"
#include "speech/tlwin.h"

namespace {

using settings_test::IniFolders;

// The lowercase section and key in the Windows file still match, so the lookup ignores case.
TEST_F(IniFolders, TheWindowsFolderFileWinsOverTheStartFolders) {
    startIni("[SONATECA]\nDIRSONATECA=start\n");
    EXPECT_EQ(tlwin::readIniSetting("SONATECA", "DIRSONATECA"), "start");
    windowsIni("[sonateca]\ndirsonateca=windows\n");
    EXPECT_EQ(tlwin::readIniSetting("SONATECA", "DIRSONATECA"), "windows");
    // A key the Windows folder's file lacks is not looked for in the other file.
    startIni("[SONATECA]\nCD=D\n");
    EXPECT_EQ(tlwin::readIniSetting("SONATECA", "CD"), "");
}

// The empty section name reads [TELUVA]. An unknown key or section gives "".
TEST_F(IniFolders, AnEmptySectionIsTeluvaAndMissingValuesAreEmpty) {
    windowsIni("[TELUVA]\nPGMTELUVA=/opt/q\nOUTRA=1\n");
    EXPECT_EQ(tlwin::readIniSetting("", "OUTRA"), "1");
    EXPECT_EQ(tlwin::readIniSetting("", "NENHUMA"), "");
    EXPECT_EQ(tlwin::readIniSetting("NADA", "OUTRA"), "");
}

// With no TELUVA.INI in either folder, values come from the built configuration in the data
// folder.
TEST_F(IniFolders, NoFileAnywhereReadsTheDefaultConfigurationBesideTheProgram) {
    // The test program, like the program itself, has the built data folder beside it.
    EXPECT_EQ(tlwin::readIniSetting("TRADUTOR", "VELOCIDADE"), "3");
    EXPECT_EQ(tlwin::readIniSetting("SONATECA", "DIRSONATECA"),
              platform::dataFolder() + "/som/sonateca");
    EXPECT_EQ(platform::dataFolder(), SONATECA_BINARY_DIR "/share/teluva");
    // A file in the start folder still comes before it.
    startIni("[TRADUTOR]\nVELOCIDADE=5\n");
    EXPECT_EQ(tlwin::readIniSetting("TRADUTOR", "VELOCIDADE"), "5");
}

struct AtCase {
    // A null programFolder writes no PGMTELUVA line. The "<data>" placeholder in expected is
    // replaced by the data folder inside the loop.
    const char* programFolder;  // null: no PGMTELUVA key
    const char* value;
    const char* expected;  // "<data>" stands for the data folder beside the program
};

// "@" is replaced by the program folder when it starts the value or is followed by "/". That is
// why "@som" becomes "/opt/qorvelsom" while "a@b" is kept. An empty or "@"-led PGMTELUVA falls
// back to the data folder.
TEST_F(IniFolders, AtStandsForTheProgramFolder) {
    const AtCase cases[] = {
        {"/opt/qorvel", "@/som", "/opt/qorvel/som"},
        {"/opt/qorvel", "@som", "/opt/qorvelsom"},
        {"/opt/qorvel", "x@/y", "x/opt/qorvel/y"},
        {"/opt/qorvel", "@/a@/b", "/opt/qorvel/a/opt/qorvel/b"},
        {"/opt/qorvel", "@@/x", "/opt/qorvel/opt/qorvel/x"},
        {"/opt/qorvel", "a@b", "a@b"},
        {"/opt/qorvel", "@", "/opt/qorvel"},
        {"/opt/qorvel", "", ""},
        {"", "@/som", "<data>/som"},
        {"@/qorvel", "@/som", "<data>/som"},
        {nullptr, "x@/som", "x<data>/som"},
        // A program folder that holds "@/" itself is put in once, not again and again.
        {"/p@/q", "@/som", "/p@/q/som"},
        {"/p@/q", "a@/b", "a/p@/q/b"},
    };
    const std::string data = platform::dataFolder();
    for (const AtCase& c : cases) {
        std::string ini = "[TELUVA]\n";
        if (c.programFolder) ini += std::string("PGMTELUVA=") + c.programFolder + "\n";
        windowsIni(ini + "[X]\nK=" + c.value + "\n");
        std::string expected = c.expected;
        // The length 6 is that of "<data>".
        if (size_t at = expected.find("<data>"); at != std::string::npos)
            expected.replace(at, 6, data);
        EXPECT_EQ(tlwin::readIniSetting("X", "K"), expected)
            << "PGMTELUVA=" << (c.programFolder ? c.programFolder : "(none)") << " K=" << c.value;
    }
}

// Leading blanks and tabs are skipped, then one sign is read, then digits, with "$" or "0x"
// introducing hex. complete is false when trailing text remains or no digit was read.
// "99999999999" is capped at 2147483647 and reported as incomplete.
TEST(IniNumber, ReadsLikeTheRunTimesConversion) {
    struct Case {
        const char* text;
        int32_t value;
        bool complete;
    } cases[] = {
        {"150", 150, true},  {"  42", 42, true},
        {"\t7", 7, true},    {"-5", -5, true},
        {"+9", 9, true},     {"$1F", 31, true},
        {"0x1f", 31, true},  {"0X10", 16, true},
        {"-$10", -16, true}, {"12abc", 12, false},
        {"80ms", 80, false}, {"abc", 0, false},
        {"", 0, false},      {"   ", 0, false},
        {"-", 0, false},     {"0x", 0, false},
        {"$", 0, false},     {"$G", 0, false},
        {"1 2", 1, false},   {"- 5", 0, false},
        {"007", 7, true},    {"99999999999", 2147483647, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected value proves that iniNumber writes the flag.
        bool complete = !c.complete;
        EXPECT_EQ(tlwin::iniNumber(c.text, &complete), c.value) << '"' << c.text << '"';
        EXPECT_EQ(complete, c.complete) << '"' << c.text << '"';
    }
}

// Only the first character decides: " N" counts as on, because the blank is not skipped.
TEST(IniSwitch, OnUnlessEmptyOrStartingWithN) {
    for (const char* on : {"S", "Sim", "1", "y", "0", " N"})
        EXPECT_TRUE(tlwin::iniSwitch(on)) << on;
    for (const char* off : {"", "N", "n", "N\xE3o", "nao"})
        EXPECT_FALSE(tlwin::iniSwitch(off)) << off;
}

}  // namespace
