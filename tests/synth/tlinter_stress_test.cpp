// Stress marking of words without a written accent.
#include <gtest/gtest.h>

#include "tlinter_fixture.h"

using namespace tlinter;
using namespace tlinter_fixture;

namespace {

// Resets the state first so no word or exception from an earlier case carries over, then loads the
// word, runs the stress pass and returns the word as it now stands, with the stressed vowel in
// upper case.
std::string marked(const std::string& word) {
    fresh();
    firstWord(word);
    markStress();
    return currentWord();
}

// One case: the input word and the word expected back from marked.
struct StressCase {
    std::string word, expected;
};

// Lets gtest name a failing case by its input word rather than by a dump of the struct's bytes.
void PrintTo(const StressCase& c, std::ostream* os) {
    *os << c.word;
}

class MarkStress : public ::testing::TestWithParam<StressCase> {};

// This single check runs once for each value of every instantiation below.
TEST_P(MarkStress, StressesTheRightVowel) {
    EXPECT_EQ(marked(GetParam().word), GetParam().expected);
}

// Words ending in r, l, z, x, m, ns, a stressed u or i, or us take the mark on their last vowel.
INSTANTIATE_TEST_SUITE_P(
    Oxytones, MarkStress,
    ::testing::Values(StressCase{"cantar", "cantAr"}, StressCase{"papel", "papEl"},
                      StressCase{"feliz", "felIz"}, StressCase{"xerox", "xerOx"},
                      StressCase{"jardim", "jardIm"}, StressCase{"atum", "atUm"},
                      StressCase{"jardins", "jardIns"}, StressCase{"tatu", "tatU"},
                      StressCase{"abacaxi", "abacaxI"}, StressCase{"urubus", "urubUs"},
                      StressCase{"mal", "mAl"}, StressCase{"sol", "sOl"},
                      StressCase{"cair", "caIr"}));

// Other endings stress the vowel before the last; bom, with one vowel and no final l, stays as it
// is.
INSTANTIATE_TEST_SUITE_P(
    Paroxytones, MarkStress,
    ::testing::Values(StressCase{"casa", "cAsa"}, StressCase{"livros", "lIvros"},
                      StressCase{"bonito", "bonIto"}, StressCase{"homem", "hOmem"},
                      StressCase{"homens", "hOmens"}, StressCase{"falam", "fAlam"},
                      StressCase{"nuvem", "nUvem"}, StressCase{"bom", "bom"}));

// In a final diphthong the first vowel is marked; caiu instead marks the i, since u follows it.
INSTANTIATE_TEST_SUITE_P(Diphthongs, MarkStress,
                         ::testing::Values(StressCase{"pai", "pAi"}, StressCase{"comeu", "comEu"},
                                           StressCase{"chapeu", "chapEu"},
                                           StressCase{"heroi", "herOi"}, StressCase{"pais", "pAis"},
                                           StressCase{"caiu", "caIu"}));

// An i or u right before the last vowel takes the stress in tia and rainha, but saia and ruiva
// mark the vowel before it and arruinar ends in r.
INSTANTIATE_TEST_SUITE_P(IOrUBeforeTheLastVowel, MarkStress,
                         ::testing::Values(StressCase{"tia", "tIa"}, StressCase{"rua", "rUa"},
                                           StressCase{"saia", "sAia"},
                                           StressCase{"rainha", "raInha"},
                                           StressCase{"moinho", "moInho"},
                                           StressCase{"ruiva", "rUiva"},
                                           StressCase{"arruinar", "arruinAr"}));

// The u of gu/qu is no vowel: the stress skips it.
INSTANTIATE_TEST_SUITE_P(
    GuQu, MarkStress,
    ::testing::Values(StressCase{"aqui", "aquI"}, StressCase{"caqui", "caquI"},
                      StressCase{"seguia", "seguIa"}, StressCase{"toque", "tOque"},
                      StressCase{"sangue", "sAngue"}, StressCase{"ataques", "atAques"},
                      StressCase{"porque", "pOrque"}, StressCase{"busquem", "bUsquem"},
                      StressCase{"quais", "quAis"}, StressCase{"paraguai", "paraguAi"},
                      StressCase{"averigua", "averigUa"}, StressCase{"quase", "quAse"},
                      StressCase{"quis", "quIs"}, StressCase{"que", "que"}));

// The stressed vowel can be the first letter of the word.
INSTANTIATE_TEST_SUITE_P(FirstLetter, MarkStress,
                         ::testing::Values(StressCase{"ovo", "Ovo"}, StressCase{"isto", "Isto"},
                                           StressCase{"uva", "Uva"}, StressCase{"ele", "Ele"}));

// No marking: one vowel (unless the word ends in l), or a written accent.
INSTANTIATE_TEST_SUITE_P(Unmarked, MarkStress,
                         ::testing::Values(StressCase{"mar", "mar"}, StressCase{"sem", "sem"},
                                           StressCase{"cafe'", "cafe'"}, StressCase{"ma~e", "ma~e"},
                                           StressCase{"rj", "rj"}));

// The diaeresis is no written accent.
INSTANTIATE_TEST_SUITE_P(Diaeresis, MarkStress,
                         ::testing::Values(StressCase{"agu\"entar", "agu\"entAr"}));

// Exceptions interact with stress marking: the vowel counts come from the word as read, not from
// its alias.
TEST(MarkStressAfterException, UsesTheCountsOfTheWordAsRead) {
    // Clears the exceptions loaded in the earlier test before loading this one.
    fresh();
    // One exception per line, written as word=alias.
    ASSERT_TRUE(loadExceptionsText("tv=teve^\n"));
    // "tv" has no vowel as read: its alias is not stressed by the scan.
    EXPECT_EQ(translateText("tv"), "[ /_T/ /_E/ /_V/ /_E/ /_^]");
    // An alias is scanned like the word it replaces.
    fresh();
    // A new state with a different exception, so tv's alias plays no part here.
    ASSERT_TRUE(loadExceptionsText("bolo=bo^lo\n"));
    firstWord("bolo");
    // The lookup runs before markStress, so the pass scans the alias bo^lo and marks its first o.
    lookupException();
    markStress();
    EXPECT_EQ(currentWord(), "bO^lo");
}

}  // namespace
