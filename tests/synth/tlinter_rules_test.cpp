// The rules file: its line format, buckets, contexts and how rules rewrite a word.
#include <gtest/gtest.h>

#include "tlinter_fixture.h"

using namespace tlinter;
using namespace tlinter_fixture;

namespace {

// Buckets are indexed by the focus's first character minus bucketBase.
const regra* bucket(char first) {
    return state().buckets[first - bucketBase];
}

// Counts the rules chained from that character's bucket through proxima.
int chainLength(char first) {
    int n = 0;
    for (const regra* r = bucket(first); r; r = r->proxima) ++n;
    return n;
}

// A line reads antes(foco)depois=fonemas|comment, and the rule is filed under the focus's first
// letter.
TEST(LoadRules, ReadsTheFieldsOfALine) {
    fresh();
    ASSERT_TRUE(loadRulesText("ab(CD)ef=xyz|comment\n"));
    const regra* r = bucket('C');
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->antes, "ab");
    EXPECT_EQ(r->foco, "CD");
    EXPECT_EQ(r->depois, "ef");
    EXPECT_EQ(r->fonemas, "xyz");
    EXPECT_EQ(r->proxima, nullptr);
}

struct LineCase {
    std::string line;
    std::string antes, foco, depois, fonemas;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.line;
}

class RuleLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(RuleLine, IsCutIntoFields) {
    fresh();
    const LineCase& c = GetParam();
    ASSERT_TRUE(loadRulesText(c.line));
    const regra* r = bucket(c.foco[0]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->antes, c.antes);
    EXPECT_EQ(r->foco, c.foco);
    EXPECT_EQ(r->depois, c.depois);
    EXPECT_EQ(r->fonemas, c.fonemas);
}

// The cases show the cut limits: 5 characters for each context and for the focus, and 11 for the
// phonemes. A field whose closer is missing takes the rest of the line, and a "|" before "=" stays
// in the left context.
INSTANTIATE_TEST_SUITE_P(Cases, RuleLine,
                         ::testing::Values(
                             // every field cut to its limit
                             LineCase{"abcdefg(HIJKLMN)opqrstu=0123456789ABCDEF|x", "abcde",
                                      "HIJKL", "opqrs", "0123456789A"},
                             // a missing closer: the field takes the rest, the later ones are empty
                             LineCase{"(AB=c|d", "", "AB=c|", "", ""},
                             LineCase{"(A)B|C", "", "A", "B|C", ""},
                             // a bar before "=" belongs to the context; after it, to the comment
                             LineCase{"|(R)=rr|honra", "|", "R", "", "rr"},
                             // blanks are kept, the line end is not
                             LineCase{"(A)=a |x\r\n", "", "A", "", "a "},
                             LineCase{"(A)=a \r\n", "", "A", "", "a "},
                             LineCase{" (A)=", " ", "A", "", ""}));

// A comment line, an empty focus, a lowercase letter, "~", "`" and a blank line each leave every
// bucket empty.
TEST(LoadRules, LinesWithoutAUsableMatchAddNoRule) {
    fresh();
    ASSERT_TRUE(loadRulesText("# a comment\n()=x\n(a)=x\n(~)=x\n(`)=x\n\n"));
    for (const regra* head : state().buckets) EXPECT_EQ(head, nullptr);
}

TEST(LoadRules, KeepsFileOrderWithinABucket) {
    fresh();
    // Rules sharing a first letter keep file order, so for "AB" the context rule is tried before
    // the plain (A). "_" and a blank are valid focus letters.
    ASSERT_TRUE(loadRulesText("(A)B=1|\n(A)=2|\n(B)=3|\n(_)=4|\n( )=5|\n"));
    ASSERT_EQ(chainLength('A'), 2);
    EXPECT_EQ(bucket('A')->fonemas, "1");
    EXPECT_EQ(bucket('A')->proxima->fonemas, "2");
    EXPECT_EQ(chainLength('B'), 1);
    EXPECT_EQ(bucket('_')->fonemas, "4");
    EXPECT_EQ(bucket(' ')->fonemas, "5");
}

// A rule goes into the list of the most recent new letter, not the list of its own first letter.
// So (CH) goes after (D) and is never tried for "c", and "cha" reads k, then a spelled H, then a.
TEST(LoadRules, ASplitGroupIsUnreachableByItsLetter) {
    fresh();
    ASSERT_TRUE(loadRulesText("(C)=k|\n(D)=d|\n(CH)=x|\n(A)=a|\n"));
    EXPECT_EQ(chainLength('C'), 1);
    EXPECT_EQ(chainLength('D'), 2);  // the CH rule follows D's
    EXPECT_EQ(bucket('D')->proxima->foco, "CH");
    EXPECT_EQ(chainLength('A'), 1);  // a new letter starts a list of its own
    EXPECT_EQ(translateText("cha"), "[k/ /_H/a]");
}

// A failed load also drops the rules loaded before it, so "a" falls back to a spelled unit.
TEST(LoadRules, MissingFileGivesNoRules) {
    fresh();
    ASSERT_TRUE(loadRulesText("(A)=a|\n"));
    EXPECT_FALSE(loadRules("/nonexistent/regras.rgr"));
    for (const regra* head : state().buckets) EXPECT_EQ(head, nullptr);
    EXPECT_EQ(translateText("a"), "[ /_A]");
}

// After freeRules, letters with no rule are spelled ("[ /_B/ /_A]"), and a later load works as
// usual.
TEST(FreeRules, EmptiesTheBuckets) {
    fresh();
    ASSERT_TRUE(loadRulesText("(A)=a|\n(B)=b|\n"));
    freeRules();
    for (const regra* head : state().buckets) EXPECT_EQ(head, nullptr);
    EXPECT_EQ(translateText("ba"), "[ /_B/ /_A]");
    ASSERT_TRUE(loadRulesText("(A)=a|\n"));  // and rules load again afterwards
    EXPECT_EQ(translateText("ba"), "[ /_B/a]");
}

// The stressed letter's output has its first vowel put in upper case ("a " becomes "A ", "rra"
// becomes "rrA"). When the stressed a is taken inside the rule (CA), which starts at c, nothing is
// put in upper case.
TEST(ApplyRules, StressGoesToTheFirstVowelOfTheUnit) {
    fresh();
    ASSERT_TRUE(loadRulesText("(C)=k|\n(A)=a |\n(S)=z|\n"));
    EXPECT_EQ(translateText("casa"), "[k/A /z/a ]");
    ASSERT_TRUE(loadRulesText("(C)=k|\n(A)=rra|\n(S)=z|\n"));
    EXPECT_EQ(translateText("casa"), "[k/rrA/z/rra]");
    // Only the letter where a rule starts passes its stress on.
    ASSERT_TRUE(loadRulesText("(CA)=ka|\n(A)=a|\n"));
    EXPECT_EQ(translateText("casa"), "[ka/ /_S/a]");
    // Without rules the default unit shows the stressed letter as it is.
    ASSERT_TRUE(loadRulesText(""));
    EXPECT_EQ(translateText("casa"), "[ /_C/ /_A/ /_S/ /_A]");
}

// A rule listed before a shorter one wins ((CH) over (C)), and a match moves past all the letters
// it covers. An empty phoneme field, as for (H), leaves an empty unit ("[/a]").
TEST(ApplyRules, LongerMatchesAdvanceOverTheirLetters) {
    fresh();
    ASSERT_TRUE(loadRulesText("(CH)=x|\n(C)=k|\n(A)=a|\n(SS)=s|\n(H)=|\n"));
    EXPECT_EQ(translateText("chassa"), "[x/A/s/a]");
    EXPECT_EQ(translateText("ha"), "[/a]");
}

// Contexts: a rule "antes(B)depois" gives 1 and the fallback rule 0.
struct ContextCase {
    std::string antes, depois, word;
    bool matches;
};

void PrintTo(const ContextCase& c, std::ostream* os) {
    *os << c.antes << "(B)" << c.depois << " on " << c.word;
}

class Context : public ::testing::TestWithParam<ContextCase> {};

// The second check makes sure the expected digit is really in the output, not only that the other
// one is absent.
TEST_P(Context, Matches) {
    fresh();
    const ContextCase& c = GetParam();
    ASSERT_TRUE(loadRulesText(c.antes + "(B)" + c.depois + "=1|\n(B)=0|\n"));
    const std::string out = translateText(c.word);
    EXPECT_EQ(out.find('1') != std::string::npos, c.matches) << out;
    EXPECT_NE(out.find(c.matches ? '1' : '0'), std::string::npos) << out;
}

// As the cases show, "#" before b matches one or more vowels, skipping accent marks, and "%"
// matches the start of the word. "_" matches the start or a vowel, "]" matches a or o, "|" matches
// n, r or s, and an uppercase letter matches that letter.
INSTANTIATE_TEST_SUITE_P(
    Left, Context,
    ::testing::Values(ContextCase{"#", "", "ab", true}, ContextCase{"#", "", "a'b", true},
                      ContextCase{"#", "", "cba", false}, ContextCase{"#", "", "ba", false},
                      ContextCase{"C#", "", "caeb", true}, ContextCase{"C#", "", "ceo'b", true},
                      ContextCase{"C#", "", "ctab", false}, ContextCase{"%", "", "ba", true},
                      ContextCase{"%", "", "aba", false}, ContextCase{"]", "", "ab", true},
                      ContextCase{"]", "", "o'b", true}, ContextCase{"]", "", "eb", false},
                      ContextCase{"]", "", "e'b", false}, ContextCase{"]", "", "ba", false},
                      ContextCase{"%]", "", "ob", true}, ContextCase{"_", "", "ba", true},
                      ContextCase{"_", "", "eb", true}, ContextCase{"_", "", "i^b", true},
                      ContextCase{"_", "", "acba", false}, ContextCase{"%_", "", "ba", true},
                      ContextCase{"%_", "", "ab", true}, ContextCase{"|", "", "anba", true},
                      ContextCase{"|", "", "arba", true}, ContextCase{"|", "", "asba", true},
                      ContextCase{"|", "", "atba", false}, ContextCase{"|", "", "ba", false},
                      ContextCase{"A", "", "ab", true}, ContextCase{"A", "", "ob", false},
                      ContextCase{"OA", "", "oab", true}));

// As the cases show, "%" after b matches the end of the word, "&" matches l, z or m, and "*"
// matches t or h but not r or l. "+" matches e or i, "[" matches the end or t, and "\" lets an
// optional s come before the next item. Marks such as "'" are skipped.
INSTANTIATE_TEST_SUITE_P(
    Right, Context,
    ::testing::Values(ContextCase{"", "#", "ba", true}, ContextCase{"", "#", "bca", false},
                      ContextCase{"", "#", "ab", false}, ContextCase{"", "#C", "baec", true},
                      ContextCase{"", "#C", "ba'c", true}, ContextCase{"", "#C", "bac", true},
                      ContextCase{"", "#C", "badc", false}, ContextCase{"", "%", "ab", true},
                      ContextCase{"", "%", "aba", false}, ContextCase{"", "&", "bla", true},
                      ContextCase{"", "&", "bza", true}, ContextCase{"", "&", "bta", false},
                      ContextCase{"", "&", "ab", false}, ContextCase{"", "&A", "bma", true},
                      ContextCase{"", "*", "bta", true}, ContextCase{"", "*", "bha", true},
                      ContextCase{"", "*", "bra", false}, ContextCase{"", "*", "bla", false},
                      ContextCase{"", "*", "ab", false}, ContextCase{"", "*T", "bta", true},
                      ContextCase{"", "+", "be", true}, ContextCase{"", "+", "bi", true},
                      ContextCase{"", "+", "ba", false}, ContextCase{"", "+C", "be'ca", true},
                      ContextCase{"", "+C", "beca", true}, ContextCase{"", "+", "ab", false},
                      ContextCase{"", "[", "ab", true}, ContextCase{"", "[", "abt", true},
                      ContextCase{"", "[", "abh", false}, ContextCase{"", "[", "aba", false},
                      ContextCase{"", "\\A", "bsa", true}, ContextCase{"", "\\A", "ba", true},
                      ContextCase{"", "\\A", "bta", false}, ContextCase{"", "\\%", "abs", true},
                      ContextCase{"", "E", "abe", true}, ContextCase{"", "E", "abo", false}));

}  // namespace
