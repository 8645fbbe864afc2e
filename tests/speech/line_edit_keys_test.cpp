// The keys of the input field, each checked by what is heard and by the text returned.
#include "line_edit_fixture.h"

namespace line_edit_test {
namespace {

// One table row: the field starts as `prefill`, `keys` are fed through the fixture's edit with
// `maxLength` as the limit, and the test compares the returned code, the final text and, in order,
// what was heard.
struct Case {
    const char* name;
    const char* prefill;
    int maxLength;
    const char* keys;
    const char* text;  // returned
    int code;          // returned
    // Compared as a whole list, so an empty list requires the keys to make no sound at all, and
    // any extra or reordered sound fails the row.
    Names heard;
};

// The return codes tell which key ended the edit: Enter 13, ^Enter 10, Tab 9, and Down, ^F9 and
// @F1 give 80, 102 and 104. In DeleteAfterASelection, Right leaves the cursor after "a", three
// shift-Rights select "bcd", and the first Del removes the selection (heard as _DEL, b, c, d). The
// second Del removes "e" at the cursor, leaving "af". CtrlF1ReadsTheText shows the text read
// padded with blanks to maxLength 5.
const Case kCases[] = {
    {"TypedAndEchoed", "", 40, "abc Enter", "abc", 13, {"a", "b", "c"}},
    {"EndingKeys", "ab", 40, "^Enter", "ab", 10, {}},
    {"TabEnds", "ab", 40, "Tab", "ab", 9, {}},
    {"OtherExtendedKeysEnd", "ab", 40, "Down", "ab", 80, {}},
    {"CtrlF9WithoutAltEnds", "ab", 40, "^F9", "ab", 102, {}},
    {"AltF1Ends", "ab", 40, "@F1", "ab", 104, {}},
    {"AltDigitsDoNothing", "ab", 40, "@1 @0 Enter", "ab", 13, {}},
    {"FirstKeyReplacesAPrefilledField", "casa", 40, "x Enter", "x", 13, {"click", "click", "x"}},
    {"FirstKeyRightKeepsIt", "casa", 40, "Right Enter", "casa", 13, {"c"}},
    {"BackspaceAndLeftAtTheStartBeep", "", 40, "Bksp Left Enter", "", 13, {"beep", "beep"}},
    {"RightPastAFullFieldBeeps", "abc", 3, "End Right Enter", "abc", 13, {"c", "beep"}},
    {"TypingPastAFullFieldBeeps", "abc", 3, "End d Enter", "abc", 13, {"c", "beep"}},
    {"BackspaceSaysDelAndTheCharacter", "", 40, "ab Bksp Enter", "a", 13,
     {"a", "b", "_DEL", "b"}},
    {"DeleteAtTheCursor", "abc", 40, "Del Enter", "bc", 13, {"_DEL", "a"}},
    // Once a selection is gone, Delete deletes at the cursor again.
    {"DeleteAfterASelectionDeletesAtTheCursor", "abcdef", 40,
     "Right +Right +Right +Right Del Del Enter", "af", 13,
     {"a", "b", "c", "d", "_DEL", "b", "c", "d", "_DEL", "e"}},
    {"LeftReadsTheCharacterReached", "abc", 40, "End Left Left Enter", "abc", 13,
     {"c", "c", "b"}},
    {"AltRightPlaysTheLetterName", "A\xE9", 40, "@Right @Right Enter", "A\xE9", 13,
     {"_FON65", "\xE9"}},
    {"CtrlDBlanksToTheEnd", "abcd", 40, "Right Right ^d Enter", "ab", 13, {"a", "b", "_APFCPO"}},
    {"CtrlSDeletesBeforeTheCursor", "abcd", 40, "Right Right ^s x Enter", "xcd", 13,
     {"a", "b", "_APICPO", "x"}},
    {"CtrlYBlanksAll", "abcd", 40, "^y Enter", "", 13, {"_CPOAPA"}},
    {"CtrlUUndoes", "abcd", 40, "End x ^u Enter", "abcd", 13,
     {"d", "x", "beep", "beep", "beep"}},
    {"CtrlKSaysTheCursorAfterTheText", "abc", 40, "End ^k Enter", "abc", 13,
     {"c", "_POSICA", "say:4", "_FIMTXT"}},
    {"CtrlKSaysTheCursorInTheText", "abc de", 40, "Right Right ^k Enter", "abc de", 13,
     {"a", "b", "_POSICA", "say:3", "_de", "say:6"}},
    {"CtrlKInAnEmptyField", "", 40, "^k Enter", "", 13, {"_POSICA", "say:1", "_FIMTXT"}},
    {"CtrlF1ReadsTheText", "abc", 5, "^F1 Enter", "abc", 13, {"say:abc  "}},
    {"F4TogglesTheEcho", "", 40, "F4 ab F4 c Enter", "abc", 13, {"_FALDLG", "_FALACI", "c"}},
    {"WordRightAndLeft", "um dois 12ab", 40, "^Right ^Right ^Right ^Right ^Left ^Left Enter",
     "um dois 12ab", 13,
     {"click", "say:dois", "click", "say:12", "click", "say:ab", "beep", "click", "say:ab",
      "click", "say:12"}},
    {"WordLeftAtTheStartBeeps", "um", 40, "^Left Enter", "um", 13, {"beep"}},
    {"F1ReadsWordByWord", "um dois -12 CD !", 40, "F1 F1 F1 F1 F1 F1 Enter",
     "um dois -12 CD !", 13, {"say:um", "say:dois", "say:-12", "C", "D", "!", "beep"}},
    {"HomeAndEndReadTheCharacterThere", "casa azul", 40, "End Home Enter", "casa azul", 13,
     {"l", "c"}},
    {"HomeAndEndOnABlankFieldBeep", "", 40, "End Home Enter", "", 13, {"beep", "beep"}},
    {"ShiftMovesReadTheSelection", "um dois", 40, "+^Right +End Home +Right Enter", "um dois", 13,
     {"click", "say:um ", "say:um dois", "u", "u"}},
    {"CtrlBackspaceDeletesTheWord", "um dois tres", 40, "^Right Right ^Bksp Enter", "um tres",
     13, {"click", "say:dois", "d", "click", "click", "click", "_DEL", "d", "o", "i", "s", " "}},
};

// Joins the fixture's console, speech folders and key feeding with gtest parameters, so each
// kCases row runs as its own test after a fresh SetUp.
class LineEditKeys : public LineEditTest, public ::testing::WithParamInterface<Case> {};

// Only maxLength varies per row; width, column and row take edit's defaults. EXPECT rather than
// ASSERT lets a wrong code still report mismatched text and sounds.
TEST_P(LineEditKeys, HeardAndReturned) {
    const Case& c = GetParam();
    std::string text = c.prefill;
    EXPECT_EQ(edit(text, c.keys, c.maxLength), c.code);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(heardNow, c.heard);
}

// The lambda names each instance after its row, giving Table/LineEditKeys.HeardAndReturned/<name>.
// gtest needs these names to be unique and made of letters, digits and underscores, which every
// row's name keeps.
INSTANTIATE_TEST_SUITE_P(Table, LineEditKeys, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace line_edit_test
