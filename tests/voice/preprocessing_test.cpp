// The voice's text preprocessing: numbers, ordinals, abbreviations, symbols, spelled words.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "voice/uttsPreproc.h"
#include "voice_fixture.h"

using namespace voice_fixture;
using namespace uttsPreproc;

namespace {

using Cases = std::vector<std::pair<std::string, std::string>>;

// Each case's input labels its failure, and EXPECT lets the remaining cases run after one fails.
void expectPreprocessed(const Cases& cases) {
    for (const auto& [in, out] : cases) EXPECT_EQ(preprocessText(cp(in)), cp(out)) << in;
}

TEST(Preprocess, NumbersAsInTheExamples) {
    // Outputs are compared exactly, blanks included: "1000" gives "mil" and two spaces, "1.000
    // pessoas" three spaces, so any change in spacing breaks these cases.
    expectPreprocessed({
        {"0", "zéro"},  // a lone character is named first: the digit's own name
        {"x 0", "xis zero "},
        {"007", "zero zero sete "},
        {"100", "cem "},
        {"101", "cento e um "},
        {"1000", "mil  "},
        {"1001", "mil e um "},
        {"1000000", "um milhão  "},
        {"3,14", "três vírgula quatorze "},
        {"3,05", "três vírgula zero cinco "},
        {"1.000 pessoas", "mil   pessoas"},
        {"1.5", "um ponto cinco "},
        {"1.0000", "um ponto zero zero zero zero "},
        {"-5", "menos cinco "},
        {"555-1234", " cinco cinco cinco traço um dois três quatro "},
        {"1º", "primeiro "},
        {"1o.", "primeiro "},
        {"1ª", "primeira "},
        {"2os.", "segundos "},
        {"70ª", "septuagésima "},
        {"2000º", "dois mil  "},
        {"50%", "cinqüenta  porcento "},
        {"12 é", "doze  é"},
    });
}

TEST(Preprocess, WordsSymbolsAndPunctuation) {
    // The abbreviations are loaded first; only a period followed by more text expands them, so
    // "Sr." at the end stays and "Dr.Silva", with no space, reads its period as "ponto".
    ASSERT_TRUE(loadAbbreviations(writeFile("pre.abr", "Sr=Senhor\nDr=Doutor\n")));
    expectPreprocessed({
        {"5", "cinco"},
        {"!", "exclamação"},
        {"a - b", "a , bê"},
        {"Sr. Silva", "Senhor Silva"},
        {"sr. Silva", "Senhor Silva"},
        {"Viu o Sr.", "Viu o Sr."},  // at the very end: not expanded
        {"BCD", "bê sê dê"},
        {"Dr.Silva", "Dr ponto Silva"},
        {"guarda-chuva", "guarda-chuva"},
        {"Fim... e", "Fim...  e"},
        {"a\tá\r\ne", "aáe"},
        {"a\x7f"
         "e",
         "a  e"},  // a character without a name leaves two blanks
        {"Olá, você? (sim): não; já!", "Olá, você? (sim): não; já!"},
        {"a@b", "a arrôba bê"},
        {"ÀS", "ÀS"},
    });
}

TEST(Preprocess, CharacterNames) {
    // Some names begin with a blank, like " sê", and codes without a name, here 0xFD, 0x7F and
    // 0xA0, give an empty string.
    EXPECT_EQ(charName('C'), cp(" sê"));
    EXPECT_EQ(charName('0'), cp("zéro"));
    EXPECT_EQ(charName('\xE0'), cp("A grave"));
    EXPECT_EQ(charName('\xF7'), cp("vezes"));
    EXPECT_EQ(charName('\xFD'), "");
    EXPECT_EQ(charName('\x7F'), "");
    EXPECT_EQ(charName('\xA0'), "");
    EXPECT_EQ(charName('\xBA'), cp("ordinal masculino"));
}

TEST(NumberWords, CardinalsAtEveryDigitCount) {
    // One or more cases for each digit count from 1 to 15: "e" joins the groups up to the
    // thousands, while millions and above are followed by a plain blank, as in 9999999.
    const Cases cases = {
        {"1", "um"},
        {"9", "nove"},
        {"10", "dez"},
        {"19", "dezenove"},
        {"20", "vinte"},
        {"99", "noventa e nove"},
        {"110", "cento e dez"},
        {"999", "novecentos e noventa e nove"},
        {"1234", "mil e duzentos e trinta e quatro"},
        {"9999", "nove mil e novecentos e noventa e nove"},
        {"10000", "dez mil "},
        {"99999", "noventa e nove mil e novecentos e noventa e nove"},
        {"100000", "cem mil "},
        {"999999", "novecentos e noventa e nove mil e novecentos e noventa e nove"},
        {"1000001", "um milhão e um"},
        {"2000000", "dois milhões "},
        {"9999999", "nove milhões novecentos e noventa e nove mil e novecentos e noventa e nove"},
        {"10000000", "dez milhões "},
        {"100000000", "cem milhões "},
        {"1000000000", "um bilhão "},
        {"1000000100", "um bilhão e cem"},
        {"10000000000", "dez bilhões "},
        {"100000000000", "cem bilhões "},
        {"1000000000000", "um trilhão "},
        {"2001000000000", "dois trilhões e um bilhão "},
        {"10000000000000", "dez trilhões "},
        {"100000000000000", "cem trilhões "},
        {"999999999999999",
         "novecentos e noventa e nove trilhões novecentos e noventa e nove bilhões novecentos e "
         "noventa e nove milhões novecentos e noventa e nove mil e novecentos e noventa e nove"},
    };
    for (const auto& [n, words] : cases) EXPECT_EQ(cardinalWords(std::stoll(n)), cp(words)) << n;
    EXPECT_EQ(cardinalWords(0), "zero");
    // The second argument picks a three-digit group of the fifteen, starting from the trillions:
    // group 2 of 000 000 001 000 000 is the millions, "001", giving "um milhão "; group 4 of the
    // last string is the units, "100", giving "cem".
    EXPECT_EQ(groupWords("000000001000000", 2), cp("um milhão "));
    EXPECT_EQ(groupWords("000000002000000", 2), cp("dois milhões "));
    EXPECT_EQ(groupWords("000000000000100", 4), "cem");
}

TEST(NumberWords, LargestOfEachDigitCount) {
    // The largest three-digit group, from which each larger maximum below is built.
    const std::string nnn = "novecentos e noventa e nove";
    const std::string thousands = nnn + " mil e " + nnn;
    const std::string millions = nnn + " milhões " + thousands;
    const std::string billions = nnn + " bilhões " + millions;
    const Cases cases = {
        {"99999999", "noventa e nove milhões " + thousands},
        {"999999999", millions},
        {"9999999999", "nove bilhões " + millions},
        {"99999999999", "noventa e nove bilhões " + millions},
        {"999999999999", billions},
        {"9999999999999", "nove trilhões " + billions},
        {"99999999999999", "noventa e nove trilhões " + billions},
        {"100000000000001", "cem trilhões e um"},
    };
    for (const auto& [n, words] : cases) EXPECT_EQ(cardinalWords(std::stoll(n)), cp(words)) << n;
}

TEST(NumberWords, Ordinals) {
    // The first argument picks the masculine or feminine ending; 2000 gives cardinal words with a
    // trailing blank instead of an ordinal, while 1500 and 1999 give ordinals.
    EXPECT_EQ(ordinalWords('m', 21), cp("vigésimo primeiro"));
    EXPECT_EQ(ordinalWords('f', 2), "segunda");
    EXPECT_EQ(ordinalWords('m', 1500), cp("milésimo quingentésimo"));
    EXPECT_EQ(ordinalWords('f', 1999), cp("milésima nongentésima nonagésima nona"));
    EXPECT_EQ(ordinalWords('m', 0), "zero");
    EXPECT_EQ(ordinalWords('m', 2000), "dois mil ");
}

TEST(NumberWords, LongDigitRunsAreReadInFullInGroupsOfFifteen) {
    // Twenty digits: a fifteen-digit number, then the remaining five; nothing is dropped.
    int pos = 1;
    const std::string s = "12345678901234567890";
    const std::string first = readNumberWords(s, pos);
    EXPECT_EQ(pos, 16);
    EXPECT_EQ(first, cardinalWords(123456789012345));
    // The twenty digits come out as the first fifteen, a blank, then the remaining five read as
    // one number.
    EXPECT_EQ(preprocessText(s), first + " " + cardinalWords(67890) + " ");
    // Sixteen digits whose tail starts with zeros keeps them.
    EXPECT_EQ(preprocessText("1000000000000000"), cardinalWords(100000000000000) + " zero ");
    EXPECT_EQ(preprocessText("1000000000000007"), cardinalWords(100000000000000) + " sete ");
}

TEST(NumberWords, ReaderMovesPastWhatItRead) {
    // Position 3 is the "1" of "a 1.000.000 b"; the thousands points are read over and pos stops
    // at 12, the blank after the last zero.
    int pos = 3;
    EXPECT_EQ(readNumberWords("a 1.000.000 b", pos), cp("um milhão "));
    EXPECT_EQ(pos, 12);
    pos = 1;
    // The ordinal suffix and its period are consumed: "3", "a", "s", "." take positions 1 to 4, so
    // pos is 5.
    EXPECT_EQ(readNumberWords("3as. x", pos), "terceiras");
    EXPECT_EQ(pos, 5);
    pos = 1;
    EXPECT_EQ(readNumberWords("3Os.", pos), cp("três"));  // suffixes are lower case only
    // Only the digit is read, so pos stops at 2, just past it.
    EXPECT_EQ(pos, 2);
}

}  // namespace
