// The exception dictionary: loading, sorting and looking words up.
#include <gtest/gtest.h>

#include "tlinter_fixture.h"

using namespace tlinter;
using namespace tlinter_fixture;

namespace {

// Loads `word` as the current word, runs the exception lookup on it and returns the current word
// afterwards, either replaced by an alias or left unchanged.
std::string looked(const std::string& word) {
    firstWord(word);
    lookupException();
    return currentWord();
}

// Lookup tries the whole word first, then drops final s and m letters one at a time and puts them
// back after a hit. "casas" fails, then "casa" hits, giving "ca'za" + "s"; "bem" falls back to
// "be", giving "be^y" + "m". Only s and m are removed, so "bens" stops at "ben".
TEST(LookupException, StripsFinalSAndMAndPutsThemBack) {
    fresh();
    ASSERT_TRUE(loadExceptionsText("casa=ca'za\nbe=be^y\nsms=XX|too late\n"));
    EXPECT_EQ(looked("casa"), "ca'za");
    EXPECT_EQ(looked("casas"), "ca'zas");
    EXPECT_EQ(looked("bem"), "be^ym");
    EXPECT_EQ(looked("bens"), "bens");  // tried as bens, ben: no "ben"
    EXPECT_EQ(looked("casass"), "ca'zass");
    EXPECT_EQ(looked("cas"), "cas");
    EXPECT_EQ(looked("mms"), "mms");  // tried as mms, mm, m, then nothing is left
}

// When stripping would remove every letter, the word is returned as it came in.
TEST(LookupException, WordsOfOnlySAndMComeBackUnchanged) {
    fresh();
    ASSERT_TRUE(loadExceptionsText("a=b\n"));
    EXPECT_EQ(looked("sms"), "sms");
    EXPECT_EQ(looked("s"), "s");
}

// Blank lines are skipped, a trailing "\r" and anything after "|" are dropped, and the table is
// sorted from index 1. That gives bolo (1), dois (2) and "sem igual|" (3), where the whole line
// without "=" becomes the word.
TEST(LoadExceptions, ReadsWordAliasAndComment) {
    fresh();
    ASSERT_TRUE(loadExceptionsText("\n\ndois=do^ys|number\r\nbolo=bo^lo\nsem igual\n"));
    EXPECT_EQ(state().exceptionCount, 3);
    EXPECT_EQ(looked("dois"), "do^ys");
    EXPECT_EQ(looked("bolo"), "bo^lo");
    // A line without "=" takes an entry that never matches.
    EXPECT_EQ(looked("sem"), "sem");
    EXPECT_EQ(state().exceptions[3].palavra, "sem igual|");
}

// The order is by unsigned byte, so 0xE9 sorts after "zz", and a prefix comes before its longer
// forms ("a", "ab", "abc").
TEST(LoadExceptions, SortsByBytes) {
    fresh();
    ASSERT_TRUE(loadExceptionsText("zz=1\nab=2\na=3\n\xE9=4\nb=5\nabc=6\nm=7\n"));
    const auto& t = state().exceptions;
    const char* order[] = {"a", "ab", "abc", "b", "m", "zz", "\xE9"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(t[i + 1].palavra, order[i]);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(looked(order[i]), t[i + 1].alias);
}

TEST(LoadExceptions, EmptyFileLoadsAndEveryLookupMisses) {
    fresh();
    ASSERT_TRUE(loadExceptionsText(""));
    EXPECT_EQ(state().exceptionCount, 0);
    EXPECT_EQ(looked("casas"), "casas");
}

// A load that fails also drops the entry loaded before it, so "casa" no longer matches.
TEST(LoadExceptions, MissingFileFailsWithAnEmptyTable) {
    fresh();
    ASSERT_TRUE(loadExceptionsText("casa=ca'za\n"));
    EXPECT_FALSE(loadExceptions("/nonexistent/portug.exc"));
    EXPECT_EQ(state().exceptionCount, 0);
    EXPECT_EQ(looked("casa"), "casa");
}

// Line number n as a word of letters.
std::string letterName(int n) {
    // Writes n in base 26 with 'a' as 0, least significant digit first, behind a "w". For example,
    // 26 gives "wab" and 27 gives "wbb". Each n above 0 gives a different name, so no two lines
    // repeat a word.
    std::string w;
    for (; n > 0; n /= 26) w += static_cast<char>('a' + n % 26);
    return "w" + w;
}

TEST(LoadExceptions, ReadsAtMost15000Entries) {
    fresh();
    std::string text;
    for (int i = 1; i <= maxExceptions + 1; ++i) text += letterName(i) + "=x\n";
    ASSERT_TRUE(loadExceptionsText(text));
    EXPECT_EQ(state().exceptionCount, maxExceptions);
    EXPECT_EQ(looked(letterName(1)), "x");
    EXPECT_EQ(looked(letterName(15000)), "x");
    EXPECT_EQ(looked(letterName(15001)), letterName(15001));
}

// The line is cut after 255 characters. That keeps 250 letters, "=" and 4 characters of the alias,
// giving "bcde"; the dropped tail is not read as a line of its own.
TEST(LoadExceptions, CutsLinesAt255Characters) {
    fresh();
    const std::string word(250, 'a');
    ASSERT_TRUE(loadExceptionsText(word + "=bcdefghij\nx=y\n"));
    EXPECT_EQ(state().exceptions[1].alias, "bcde");
    EXPECT_EQ(looked("x"), "y");  // the rest of the long line is not a new entry
    EXPECT_EQ(state().exceptionCount, 2);
}

// Loading a rules file empties the exception table, so rules are loaded before exceptions wherever
// both are needed.
TEST(LoadRules, ClearsTheExceptions) {
    fresh();
    ASSERT_TRUE(loadExceptionsText("casa=ca'za\n"));
    ASSERT_TRUE(loadRulesText(""));
    EXPECT_EQ(state().exceptionCount, 0);
}

// Nine s letters are stripped and "x" maps to 250 letters. Only 6 s letters fit when they are put
// back, because the result is cut to 256 characters.
TEST(LookupException, ALongAliasIsCutToTheWordBuffer) {
    fresh();
    ASSERT_TRUE(loadExceptionsText("x=" + std::string(250, 'a') + "\n"));
    EXPECT_EQ(looked("xsssssssss"), std::string(250, 'a') + "ssssss");
}

// "CASAS" is lowered, found through "casa" and given back its s. The rules then read the stress
// mark in "ca'zas", so the (A') rule produces the uppercase A, while the plain "casa" goes through
// the same entry.
TEST(LookupException, RunsInsideTranslateText) {
    fresh();
    ASSERT_TRUE(loadRulesText("(A')=A|\n(A)=a|\n(C)=k|\n(Z)=z|\n(S)=s|\n"));
    ASSERT_TRUE(loadExceptionsText("casa=ca'za\n"));
    EXPECT_EQ(translateText("CASAS casa"), "[k/A/z/a/s][k/A/z/a]");
}

}  // namespace
