// The screen review's keys on a screen filled by the test: what is said and where the review
// position ends.
#include <SDL.h>

#include "review_fixture.h"

namespace review_test {
namespace {

// One row of the table: the text put on the screen, where the review starts, the keys fed to it,
// the voice events expected in order, and where the review position must end.
struct Case {
    const char* name;
    // Each pair puts its text starting at column 1 of that row; rows not listed stay blank.
    std::vector<std::pair<int, std::string>> rows;  // row, text from column 1
    int column, row;                                // where the review starts
    // Keys are separated by spaces as run takes them; a word such as alvo or 0510 is typed letter
    // by letter, as the char: entries in heard show.
    const char* keys;
    // Expected voice events in order, each a kind and its text (say:, spell:, char:, msg:) or a
    // bare beep or click; empty means nothing is heard.
    Heard heard;
    // Review position after the last key, read back through column() and row().
    int endColumn, endRow;
};

// A run of n blanks, used to push a word to a chosen column: spaces(79) + "z" puts z in column 80,
// because put starts at column 1.
std::string spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The expected ends show the grid is 80 columns by 12 rows: GoTo9999Clamps stops at 80,12, and
// PgDn reaches row 12. A word read with F1 leaves the position one past its end: forty hyphens
// from column 1 end at 41, and z in column 80 ends at 81.
const Case kCases[] = {
    {"EndOnAbc", {{3, "abc"}}, 1, 3, "End", {}, 4, 3},
    {"CtrlRightOnAbcBeeps", {{3, "abc"}}, 1, 3, "^Right", {"beep"}, 4, 3},
    {"CtrlRightClicksOnNextWord", {{3, "um dois"}}, 1, 3, "^Right", {"click"}, 4, 3},
    {"FortyHyphensReadAsThree", {{2, std::string(40, '-')}}, 1, 2, "F1", {"say:---"}, 41, 2},
    {"ConsonantWordsAreSpelled",
     {{1, "CD www casa x"}},
     1,
     1,
     "F1 F1 F1 F1",
     {"spell:CD", "spell:www", "say:casa", "say:x"},
     14,
     1},
    {"WordInColumn80", {{4, spaces(79) + "z"}}, 70, 4, "F1", {"say:z", "click"}, 81, 4},
    {"AccentedLettersBelongToTheWord", {{1, "a\xE7\xE3o!"}}, 1, 1, "F1 F1",
     {"say:a\xE7\xE3o", "say:!"}, 6, 1},
    {"SearchAboveTheRowBeepsTwice",
     {{1, "alvo"}},
     1,
     5,
     "F5 alvo Enter",
     {"say:Qual texto", "char:a", "char:l", "char:v", "char:o", "beep", "beep"},
     1,
     5},
    {"SearchFindsAndFindsAgain",
     {{7, "um alvo aqui"}},
     1,
     5,
     "F5 alvo Enter ^F5",
     {"say:Qual texto", "char:a", "char:l", "char:v", "char:o", "click", "beep", "beep"},
     4,
     7},
    {"SearchSkipsWhatIsBeforeThePosition",
     {{5, "alvo alvo"}},
     1,
     5,
     "F5 a Bksp alvo Enter",
     {"say:Qual texto", "char:a", "msg:_DEL", "char:a", "char:a", "char:l", "char:v", "char:o",
      "click"},
     6,
     5},
    {"SearchAbandonedWithEsc", {{5, "alvo"}}, 1, 3, "F5 a Esc ^F5",
     {"say:Qual texto", "char:a", "beep", "beep"}, 1, 3},
    {"GoTo0510", {}, 1, 1, "F6 0510",
     {"say:Entre linha e coluna", "char:0", "char:5", "char:1", "char:0"}, 10, 5},
    {"GoTo9999Clamps", {}, 1, 1, "F6 9999",
     {"say:Entre linha e coluna", "char:9", "char:9", "char:9", "char:9", "beep", "beep"}, 80, 12},
    {"GoToWithALetterIsAbandoned", {}, 3, 3, "F6 0x",
     {"say:Entre linha e coluna", "char:0", "beep", "beep"}, 3, 3},
    {"LeftAtColumn1BeepsTwice", {{3, "abc"}}, 1, 3, "Left", {"beep", "beep"}, 1, 3},
    {"BackspaceReadsThePreviousCharacter", {{3, "abc"}}, 3, 3, "Bksp", {"char:b"}, 2, 3},
    {"RightReadsTheCharacterThere", {{3, "abc"}}, 3, 3, "Right Right", {"char:c", "char: "}, 5, 3},
    {"UpAtTheTopBeeps", {}, 5, 1, "Up", {"beep"}, 1, 1},
    {"DownAtTheBottomClicksAndBeeps", {}, 5, 12, "Down", {"click", "beep"}, 1, 12},
    {"UpReadsTheLine", {{2, "casa azul"}}, 5, 3, "Up", {"say:casa", "say:azul", "click"}, 1, 2},
    {"PageDownReadsTheLastLine", {{12, "fim"}}, 5, 3, "PgDn", {"say:fim", "click"}, 1, 12},
    {"EnterGoesToTheNextRow", {}, 5, 3, "Enter", {"click"}, 1, 4},
    {"HomeAndEnd", {{3, "  ab  "}}, 2, 3, "End Home", {}, 1, 3},
    {"TabWalksTheFields",
     {{6, "Nome: Maria | Idade: 30"}},
     1,
     6,
     "Tab Tab Tab Tab",
     {"click", "click", "click"},
     24,
     6},
    {"CtrlF1ReadsTheField", {{6, "Nome: Maria | Idade"}}, 8, 6, "^F1", {"say:Maria", "click"}, 8, 6},
    {"RangeCommandsOfTheLine",
     {{1, "um dois tres"}},
     9,
     1,
     "il fl tl",
     {"say:um", "say:dois", "click", "say:tres", "click", "say:um", "say:dois", "say:tres",
      "click"},
     9,
     1},
    {"FieldRangeFromAndUpTo", {{1, "ab ca:ef"}}, 2, 1, "fc ic",
     {"say:b", "say:ca", "click", "say:ab", "click"}, 2, 1},
    {"RangeOfNothingBeeps", {{1, "abc"}}, 1, 1, "il", {"beep"}, 1, 1},
    {"UnknownLettersAndKeysGiveTheErrorPattern",
     {},
     2,
     2,
     "q l x F2 # l Down",
     {"beep", "click", "beep", "beep", "click", "beep", "beep", "click", "beep", "beep", "click",
      "beep", "beep", "click", "beep"},
     2,
     2},
    {"PositionIsSaid", {}, 7, 3, "^k", {"say:3 7"}, 7, 3},
    {"PreviousWord",
     {{3, "um dois"}},
     6,
     3,
     "^Left ^Left ^Left",
     {"click", "beep", "beep"},
     1,
     3},
    {"FirstAndLastLetter",
     {{2, "12 abc"}, {5, "voz 9"}},
     1,
     9,
     "^PgUp ^PgDn",
     {"say:12", "say:abc", "click", "say:voz", "say:9", "click"},
     3,
     5},
    {"WholeScreenEndsAtTheLastRow",
     {{1, "a"}, {12, "fim"}},
     1,
     1,
     "tt",
     {"say:a", "click", "click", "click", "click", "click", "click", "click", "click", "click",
      "click", "click", "say:fim", "click"},
     4,
     12},
};

// Joins the ReviewTest fixture with a Case parameter, so each table row becomes its own test.
class ReviewKeys : public ReviewTest, public ::testing::WithParamInterface<Case> {};

// Column and row are checked apart from the heard sequence, so a failure says which of the three
// is off.
TEST_P(ReviewKeys, SaysAndMoves) {
    const Case& c = GetParam();
    // Column 1 here gives the rows field its meaning of text from column 1.
    for (const auto& [row, text] : c.rows) put(1, row, text);
    // The review starts at the case's column and row; the sequence run returns is compared whole
    // with heard.
    EXPECT_EQ(run(c.column, c.row, c.keys), c.heard);
    EXPECT_EQ(column(), c.endColumn);
    EXPECT_EQ(row(), c.endRow);
}

// Each instance is named after its Case, so names must be unique and made of letters, digits and
// underscores only, or googletest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Table, ReviewKeys, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace review_test
