// The TELUVA.INI lookup: profile strings and the Windows folder.
#include "platform/profile/profile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/profile-test-XXXXXX";
        // mkdtemp replaces the XXXXXX in tmpl in place; the resulting name is copied into dir_
        // before tmpl goes out of scope.
        dir_ = mkdtemp(tmpl);
        // The overwrite flag 1 replaces any value left by an earlier test, so bare file names
        // resolve to this test's folder.
        setenv("TELUVA_WINDIR", dir_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        // Binary mode writes "\r\n" line ends in the test texts unchanged.
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }
    std::string dir_;
};

TEST_F(ProfileTest, TheWindowsFolderComesFromTheEnvironment) {
    // TELUVA_WINDIR wins and gets a trailing slash. Without it, XDG_CONFIG_HOME plus "teluva/" is
    // used, and after that HOME plus ".config/teluva/".
    EXPECT_EQ(platform::windowsFolder(), dir_ + "/");
    unsetenv("TELUVA_WINDIR");
    setenv("XDG_CONFIG_HOME", "/xdg", 1);
    EXPECT_EQ(platform::windowsFolder(), "/xdg/teluva/");
    // XDG_CONFIG_HOME must be removed too, or it would still win over HOME.
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(platform::windowsFolder(), "/home/someone/.config/teluva/");
}

TEST_F(ProfileTest, SectionsAndKeysMatchWithoutCaseAndValuesAreTrimmed) {
    write("TELUVA.INI",
          "; comment\r\n[Video]\r\n  CorLetra =  14  \r\nFONTE=Lucida Console\r\n"
          "[BRAILLE]\r\nmodo=2\r\n");
    // Section and key names match in any case. Blanks around keys and values are dropped, so "  14
    // " gives "14".
    EXPECT_EQ(platform::profileString("VIDEO", "CORLETRA", "15", "TELUVA.INI"), "14");
    EXPECT_EQ(platform::profileString("video", "fonte", "", "TELUVA.INI"), "Lucida Console");
    EXPECT_EQ(platform::profileString("Braille", "MODO", "0", "TELUVA.INI"), "2");
}

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(platform::profileString("VIDEO", "CORLETRA", "15", "TELUVA.INI"), "15");
    write("TELUVA.INI", "[VIDEO]\nCORFUNDO=1\n");
    // The default is trimmed as well: "15 " comes back as "15".
    EXPECT_EQ(platform::profileString("VIDEO", "CORLETRA", "15 ", "TELUVA.INI"), "15");
    // A matching key under another section does not count.
    EXPECT_EQ(platform::profileString("AUDIO", "CORFUNDO", "x", "TELUVA.INI"), "x");
}

TEST_F(ProfileTest, AnEmptyValueIsNotTheDefault) {
    write("TELUVA.INI", "[VIDEO]\nLARGURALETRA=\n");
    // A present key with an empty value gives "", not the default.
    EXPECT_EQ(platform::profileString("VIDEO", "LARGURALETRA", "13", "TELUVA.INI"), "");
}

TEST_F(ProfileTest, TheFirstOccurrenceWinsAndKeysOfOtherSectionsDoNotCount) {
    // A repeated section is not merged: lookup for A stops at the first K, giving 1, never 3.
    write("TELUVA.INI", "[A]\nK=1\n[B]\nK=2\n[A]\nK=3\n");
    EXPECT_EQ(platform::profileString("B", "K", "", "TELUVA.INI"), "2");
    EXPECT_EQ(platform::profileString("A", "K", "", "TELUVA.INI"), "1");
}

TEST_F(ProfileTest, TheLengthLimitCountsTheTerminatingZero) {
    write("TELUVA.INI", "[S]\nK=" + std::string(300, 'x') + "\nA=35\n");
    // The size counts the terminating zero, as with a C buffer: 81 gives 80 characters. The
    // default limit gives 254 of the 300 x's.
    EXPECT_EQ(platform::profileString("S", "K", "", "TELUVA.INI", 81).size(), 80u);
    EXPECT_EQ(platform::profileString("S", "K", "", "TELUVA.INI").size(), 254u);
    // A limit of 2 leaves room for one character of "35", so the result is "3".
    EXPECT_EQ(platform::profileString("S", "A", "", "TELUVA.INI", 2), "3");
}

TEST_F(ProfileTest, EnclosingQuotesAreRemoved) {
    write("TELUVA.INI", "[S]\nK=\"  spaced  \"\n");
    // Only the enclosing quotes are removed; the blanks inside them stay.
    EXPECT_EQ(platform::profileString("S", "K", "", "TELUVA.INI"), "  spaced  ");
}

TEST_F(ProfileTest, TheFileNameMatchesWithoutCase) {
    write("teluva.ini", "[S]\nK=lower\n");
    EXPECT_EQ(platform::profileString("S", "K", "", "TELUVA.INI"), "lower");
    // profilePath returns the name as it is on disk, here in lower case, and "" when no file
    // matches.
    EXPECT_EQ(platform::profilePath("TELUVA.INI"), dir_ + "/teluva.ini");
    EXPECT_EQ(platform::profilePath("OTHER.INI"), "");
}

// The folder's changes are seen at once, though answers for an unchanged folder are kept.
TEST_F(ProfileTest, TheFileNameSearchFollowsChangesToTheFolder) {
    // setBack moves only the folder's modification time into the past, leaving the access time
    // alone through UTIME_OMIT. Any later change to the folder then gives it a time newer than the
    // one set here.
    const auto setBack = [this](int seconds) {
        const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, dir_.c_str(), times, 0), 0);
    };
    setBack(60);
    EXPECT_EQ(platform::profilePath("OTHER.INI"), "");
    write("other.ini", "[S]\nK=v\n");
    // Creating the file changes the folder, so the earlier "not found" answer is not given again.
    EXPECT_EQ(platform::profilePath("OTHER.INI"), dir_ + "/other.ini");
    setBack(30);
    EXPECT_EQ(platform::profilePath("OTHER.INI"), dir_ + "/other.ini");
    std::filesystem::rename(dir_ + "/other.ini", dir_ + "/gone.ini");
    // Renaming the file changes the folder again, and the old name is no longer found.
    EXPECT_EQ(platform::profilePath("OTHER.INI"), "");
}

TEST_F(ProfileTest, AFileWithAFolderIsReadFromThere) {
    std::filesystem::create_directories(dir_ + "/start");
    write("start/TELUVA.INI", "[S]\nK=start\n");
    write("TELUVA.INI", "[S]\nK=windows\n");
    // A name with a folder part is read from that path, not from the Windows folder; backslashes
    // work as separators too.
    EXPECT_EQ(platform::profileString("S", "K", "", dir_ + "/start/TELUVA.INI"), "start");
    EXPECT_EQ(platform::profileString("S", "K", "", dir_ + "\\start\\TELUVA.INI"), "start");
    EXPECT_EQ(platform::profileString("S", "K", "", "TELUVA.INI"), "windows");
}

}  // namespace

namespace {

// One rule for the file's encoding: UTF-8 throughout (with or without its mark) is converted to
// the program's code page; anything else is Windows-1252 already. Both give the same values.
TEST_F(ProfileTest, ValuesComeInTheProgramsCodePageWhateverTheFilesEncoding) {
    // Each case writes the same path in a different encoding, and every case must read back as
    // these single-byte code-page bytes.
    const std::string expected = "/home/jo\xE3o/\xC1rea de Trabalho/m\xFAsica";
    const struct {
        const char* label;
        std::string file;
    } cases[] = {
        {"UTF-8", "[S]\nK=/home/jo\xC3\xA3o/\xC3\x81rea de Trabalho/m\xC3\xBAsica\n"},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF[S]\r\nK=/home/jo\xC3\xA3o/\xC3\x81rea de Trabalho/m\xC3\xBAsica\r\n"},
        {"Windows-1252", "[S]\nK=" + expected + "\n"},
    };
    for (const auto& c : cases) {
        write("TELUVA.INI", c.file);
        // The label names the failing encoding.
        EXPECT_EQ(platform::profileString("S", "K", "", "TELUVA.INI"), expected) << c.label;
    }
}

// A huge file (a log pasted in, a disk error) is read up to its first megabyte: keys there are
// found, keys past it give the default, and the file is left as it was.
TEST_F(ProfileTest, OnlyTheFirstMegabyteOfAHugeFileIsRead) {
    const std::string filler(1000, 'x');
    std::string text = "[S]\n";
    while (text.size() < (1 << 20) - 2000) text += ";" + filler + "\n";
    text += "NEAR=1\n";
    while (text.size() < (1 << 20) + 2000) text += ";" + filler + "\n";
    text += "FAR=2\n";
    while (text.size() < 10 * (1 << 20)) text += ";" + filler + "\n";
    write("TELUVA.INI", text);
    EXPECT_EQ(platform::profileString("S", "NEAR", "d", "TELUVA.INI"), "1");
    // FAR lies past the first megabyte, so the default "d" comes back.
    EXPECT_EQ(platform::profileString("S", "FAR", "d", "TELUVA.INI"), "d");
    std::ifstream in(dir_ + "/TELUVA.INI", std::ios::binary);
    // Reading the whole file back byte for byte shows the lookup neither truncated nor rewrote it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

}  // namespace
