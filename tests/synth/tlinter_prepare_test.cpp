// Transliteration to ASCII spelling and cutting text into words.
#include <gtest/gtest.h>

#include <algorithm>

#include "tlinter_fixture.h"

using namespace tlinter;
using namespace tlinter_fixture;

namespace {

// Pairs raw text with the ASCII spelling that prepareText must produce.
struct PrepareCase {
    std::string text;
    std::string prepared;
};

void PrintTo(const PrepareCase& c, std::ostream* os) {
    *os << c.text;
}

// Each case starts from reset state, so no rules or exceptions are loaded.
class PrepareText : public ::testing::TestWithParam<PrepareCase> {};

TEST_P(PrepareText, Spells) {
    fresh();
    EXPECT_EQ(prepareText(GetParam().text), GetParam().prepared);
}

// W reads u and y reads i, except as a word on their own, and k stays. An acute becomes "'", a
// circumflex "^" and a tilde "~", ç becomes ss, ü becomes u and ñ becomes nh. A d' before a word
// is dropped. A character with no spelling, including a tab, becomes " \x01 ".
INSTANTIATE_TEST_SUITE_P(
    Cases, PrepareText,
    ::testing::Values(
        PrepareCase{"Washington", "uashington"}, PrepareCase{"a W b", "a W b"},  // a lone W stays
        PrepareCase{"Yara y", "iara y"},                                         // a lone y stays
        PrepareCase{"kiwi", "kiui"}, PrepareCase{"d\xE1gua", "da'gua"},
        PrepareCase{"d'\xE1gua", "da'gua"},                           // d' is dropped
        PrepareCase{"D'\xC1GUA", "Da'GUA"}, PrepareCase{"o'", "o'"},  // other apostrophes stay
        PrepareCase{"\xE7\xC7", "ssss"}, PrepareCase{"ma\xE7\xE3", "massa~"},
        PrepareCase{"p\xF4r n\xF3s", "po^r no's"}, PrepareCase{"\xFC\xDC\xF1", "uunh"},
        PrepareCase{"ling\xFCi\xE7"
                    "a",
                    "linguissa"},
        PrepareCase{"ag\x81\x9A", "agu\"u\""},
        PrepareCase{"30\xB0", "30 \x01 "},  // no spelling: marker
        PrepareCase{"a\tb", "a \x01 b"},    // control characters too
        PrepareCase{"\xAA\xBA\xA7", " \x01  \x01 \xA7"}, PrepareCase{"\xAB\xBB", "\xAA\xBA"}));

// Words are cut at blanks and lowered, and a comma becomes a word of its own. accentFlag is set by
// "'" but not by the '"' of a diaeresis. vowelCount is 3 for "da'gua" (a, u, a). nextWord returns
// false once only blanks are left.
TEST(NextWord, SplitsLowersAndFlagsAccents) {
    fresh();
    const std::string prepared = "  Da'gua, Li\"nguas x";
    std::size_t pos = 0;
    ASSERT_TRUE(nextWord(prepared, pos));
    EXPECT_EQ(currentWord(), "da'gua");
    EXPECT_TRUE(state().accentFlag);
    EXPECT_EQ(state().vowelCount, 3);
    ASSERT_TRUE(nextWord(prepared, pos));
    EXPECT_EQ(currentWord(), ",");
    ASSERT_TRUE(nextWord(prepared, pos));
    EXPECT_EQ(currentWord(), "li\"nguas");
    EXPECT_FALSE(state().accentFlag);  // the diaeresis is no accent
    ASSERT_TRUE(nextWord(prepared, pos));
    EXPECT_EQ(currentWord(), "x");
    EXPECT_FALSE(nextWord(prepared, pos));
}

// The word read from "d'água" keeps its accent mark, so markStress leaves it as it is.
TEST(NextWord, DAguaIsOneAccentedWord) {
    fresh();
    EXPECT_EQ(firstWord(prepareText("d'\xE1gua")), "da'gua");
    EXPECT_TRUE(state().accentFlag);
    markStress();
    EXPECT_EQ(currentWord(), "da'gua");
}

// A word longer than maxWordLength comes back in two reads: the first maxWordLength letters, then
// the remaining "ccc", before the next word "d".
TEST(NextWord, CarriesTheRestOfAnOverlongWord) {
    fresh();
    const std::string longWord = std::string(maxWordLength, 'b') + "ccc";
    std::size_t pos = 0;
    ASSERT_TRUE(nextWord(longWord + " d", pos));
    EXPECT_EQ(currentWord(), std::string(maxWordLength, 'b'));
    ASSERT_TRUE(nextWord(longWord + " d", pos));
    EXPECT_EQ(currentWord(), "ccc");
    ASSERT_TRUE(nextWord(longWord + " d", pos));
    EXPECT_EQ(currentWord(), "d");
}

// The same cut applies during translation: 600 = 256 + 256 + 88, so three words come out and each
// letter appears once, in lower or upper case.
TEST(TranslateText, OverlongWordIsSpokenWhole) {
    fresh();
    ASSERT_TRUE(loadRulesText("(A)=a|\n"));
    const std::string text(600, 'a');
    const std::string out = translateText(text);
    // 600 letters in words of 256, 256 and 88: every letter comes out once.
    EXPECT_EQ(std::count(out.begin(), out.end(), 'a') + std::count(out.begin(), out.end(), 'A'),
              600);
    EXPECT_EQ(std::count(out.begin(), out.end(), '['), 3);
}

// A word with no vowels is spelled letter by letter, one spelled unit each, as are signs, digits
// and the \x01 marker. Only "ja", which has a vowel, goes through the rules.
TEST(TranslateText, SpellsConsonantWordsAndSigns) {
    fresh();
    ASSERT_TRUE(loadRulesText("(A)=a|\n(R)=r|\n(J)=j|\n"));
    EXPECT_EQ(translateText("rj"), "[ /_r][ /_j]");
    EXPECT_EQ(translateText("!"), "[ /_!]");
    EXPECT_EQ(translateText("W"), "[ /_w]");
    EXPECT_EQ(translateText("RJ, ja"), "[ /_r][ /_j][ /_,][j/a]");
    EXPECT_EQ(translateText("30\xB0"), std::string("[ /_3][ /_0][ /_\x01]"));
}

// With no rules loaded, every letter becomes a spelled unit in upper case, joined by "/". Empty or
// blank text gives no output at all.
TEST(TranslateText, WithoutRulesEveryLetterIsSpelledInUnits) {
    fresh();
    ASSERT_TRUE(loadRulesText(""));
    EXPECT_EQ(translateText("casa"), "[ /_C/ /_A/ /_S/ /_A]");
    EXPECT_EQ(translateText(""), "");
    EXPECT_EQ(translateText("   "), "");
}

}  // namespace
