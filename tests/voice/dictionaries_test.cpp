// The voice's exception dictionary and abbreviation table.
#include <gtest/gtest.h>

#include "voice/uttsExcessoes.h"
#include "voice/uttsPreproc.h"
#include "voice_fixture.h"

using namespace voice_fixture;

namespace {

// The lookup rewrites its argument in place; taking it by value lets each check compare the result
// with a fresh literal.
std::string looked(std::string word) {
    uttsExcessoes::lookupVoiceException(word);
    return word;
}

// Writes the text to a fixture file and loads it; the tests rely on each load replacing the table
// from the previous one.
bool loadExc(const std::string& text) {
    return uttsExcessoes::loadVoiceExceptions(writeFile("portug.exc", text));
}

TEST(VoiceExceptions, AnyCaseStripsFinalSAndM) {
    ASSERT_TRUE(loadExc(cp("casa=kaza\nBEM=bãe|comment\nvócê=você\n")));
    // The final S is stripped to find CASA, and is put back after its replacement: CASAS gives
    // KAZA plus S.
    EXPECT_EQ(looked("CASAS"), "KAZAS");
    EXPECT_EQ(looked("CASA"), "KAZA");
    EXPECT_EQ(looked("BEM"), cp("BÃE"));
    // The same holds for M: BEMS first drops its S, BEM is found, and BÃE takes the S back.
    EXPECT_EQ(looked("BEMS"), cp("BÃES"));
    EXPECT_EQ(looked(cp("VÓCÊ")), cp("VOCÊ"));  // accented letters are upper-cased too
    EXPECT_EQ(looked("SMS"), "SMS");            // tried as SMS, SM, S
    EXPECT_EQ(looked("CASO"), "CASO");
}

TEST(VoiceExceptions, LineWithoutEqualsNeverMatchesAndLongLinesAreCut) {
    ASSERT_TRUE(loadExc("sem igual\r\n\r\n" + std::string(300, 'a') + "=x\nb=c\n"));
    // Three entries: the line without "=", the long line and b=c; the empty line between the two
    // CRLFs is not counted.
    EXPECT_EQ(uttsExcessoes::voiceExceptionCount(), 3);
    EXPECT_EQ(looked("SEM IGUAL"), "SEM IGUAL");
    EXPECT_EQ(looked(std::string(255, 'A')), std::string(255, 'A'));  // "=x" was cut off
    EXPECT_EQ(looked("B"), "C");
}

TEST(VoiceExceptions, EmptyFileLoadsAndMissingFileFails) {
    ASSERT_TRUE(loadExc(""));
    EXPECT_EQ(looked("CASAS"), "CASAS");
    // A failed load leaves the table with no entries at all.
    EXPECT_FALSE(uttsExcessoes::loadVoiceExceptions("/nonexistent/portug.exc"));
    EXPECT_EQ(uttsExcessoes::voiceExceptionCount(), 0);
}

TEST(VoiceExceptions, StopsAtFifteenThousandEntriesAndSorts) {
    std::string text;
    // Lines are written from 15001 down to 1, so the file is in reverse order and only the last
    // line, W1, falls past the cap.
    for (int i = 15001; i >= 1; --i)
        text += "w" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
    ASSERT_TRUE(loadExc(text));
    EXPECT_EQ(uttsExcessoes::voiceExceptionCount(), 15000);
    EXPECT_EQ(looked("W15001"), "V15001");  // the first line is read
    EXPECT_EQ(looked("W2"), "V2");
    EXPECT_EQ(looked("W1"), "W1");  // the 15,001st line is not
}

bool loadAbr(const std::string& text) {
    return uttsPreproc::loadAbbreviations(writeFile("portug.abr", text));
}

TEST(VoiceAbbreviations, TrimsUpperCasesFirstWins) {
    ASSERT_TRUE(loadAbr("; comment\n  Sr = Senhor  \n\nsr=Segundo\nDra=Doutora\nsem igual\n"));
    // Four entries: Sr, sr, Dra and the line without "="; the comment line and the blank line are
    // not counted.
    EXPECT_EQ(uttsPreproc::abbreviationCount(), 4);
    for (const char* w : {"Sr", "SR", "sr"})
        EXPECT_EQ(uttsPreproc::lookupAbbreviation(w), "Senhor");
    EXPECT_EQ(uttsPreproc::lookupAbbreviation("dra"), "Doutora");
    EXPECT_EQ(uttsPreproc::lookupAbbreviation(""), "");  // the line without "=" never matches
    EXPECT_EQ(uttsPreproc::lookupAbbreviation("Prof"), "");
    EXPECT_FALSE(uttsPreproc::loadAbbreviations("/nonexistent/portug.abr"));
}

TEST(VoiceAbbreviations, MoreThanTwoThousandAreAllKept) {
    std::string text;
    for (int i = 1; i <= 2500; ++i)
        text += "ab" + std::to_string(i) + "=x" + std::to_string(i) + "\n";
    ASSERT_TRUE(loadAbr(text));
    // 2500 entries, every one kept, and the last of them is still found.
    EXPECT_EQ(uttsPreproc::abbreviationCount(), 2500);
    EXPECT_EQ(uttsPreproc::lookupAbbreviation("AB2500"), "x2500");
}

}  // namespace
