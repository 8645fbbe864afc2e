// Our Portuguese rules and exceptions (data/regras.rgr, data/portug.exc) on
// typical words: one or two for each kind of rule.
#include <gtest/gtest.h>

#include <vector>

#include "tlinter_fixture.h"

using namespace tlinter;
using namespace tlinter_fixture;

namespace {

// Pairs a text with the full phoneme string that translateText must return for it.
struct WordCase {
    const char* text;
    const char* phonemes;
};

// Only the input text is printed, so a failing case is named by its word.
void PrintTo(const WordCase& c, std::ostream* os) {
    *os << c.text;
}

class PortugueseRules : public ::testing::TestWithParam<WordCase> {
  protected:
    // The real data files are loaded once for all the cases of the suite, after reset clears any
    // state from other tests.
    static void SetUpTestSuite() {
        fresh();
        ASSERT_TRUE(loadRules(dataFile("regras.rgr")));
        ASSERT_TRUE(loadExceptions(dataFile("portug.exc")));
    }
};

TEST_P(PortugueseRules, Translate) {
    EXPECT_EQ(translateText(GetParam().text), GetParam().phonemes);
}

// An acute accent gives an open vowel ("E", "O") and a circumflex a closed one ("E^", "O^"). The
// uppercase letter marks the stressed vowel, and a vowel unit ends in a blank.
INSTANTIATE_TEST_SUITE_P(Accents, PortugueseRules,
                         ::testing::Values(WordCase{"caf\xE9", "[k/a /f/E ]"},
                                           WordCase{"voc\xEA", "[v/o^ /s/E^ ]"},
                                           WordCase{"av\xF3", "[a /v/O ]"},
                                           WordCase{"av\xF4", "[a /v/O^ ]"},
                                           WordCase{"\xE0", "[a ]"}));

// c reads k before a and s before e; ss and ç read s; a single s reads z between vowels and before
// m, and s before k.
INSTANTIATE_TEST_SUITE_P(CSZ, PortugueseRules,
                         ::testing::Values(WordCase{"cedo", "[s/E^ /d/u ]"},
                                           WordCase{"casa", "[k/A /z/a ]"},
                                           WordCase{"massa", "[m/A /s/a ]"},
                                           WordCase{"ca\xE7"
                                                    "a",
                                                    "[k/A /s/a ]"},
                                           WordCase{"zero", "[z/E /r/u ]"},
                                           WordCase{"mesmo", "[m/E^ /z/m/u ]"},
                                           WordCase{"casca", "[k/A /s/k/a ]"}));

// x reads x at the start, z in "exame", s before a consonant and in "próximo", and ks in "táxi"
// and at the end of "tórax".
INSTANTIATE_TEST_SUITE_P(X, PortugueseRules,
                         ::testing::Values(WordCase{"x\xED"
                                                    "cara",
                                                    "[x/I /k/a /r/a ]"},
                                           WordCase{"exame", "[e^ /z/A^ /m/i ]"},
                                           WordCase{"texto", "[t/E^ /s/t/u ]"},
                                           WordCase{"t\xE1"
                                                    "xi",
                                                    "[t/A /ks/i ]"},
                                           WordCase{"pr\xF3"
                                                    "ximo",
                                                    "[p/r/O /s/i /m/u ]"},
                                           WordCase{"t\xF3"
                                                    "rax",
                                                    "[t/O /r/a /ks]"}));

// g reads j before e, while gu before e keeps g with a silent u. gua and qua keep the u as a w
// (gw, kw), and qu before e or i reads k.
INSTANTIATE_TEST_SUITE_P(GJQu, PortugueseRules,
                         ::testing::Values(WordCase{"gelo", "[j/E^ /l/u ]"},
                                           WordCase{"jogo", "[j/O^ /g/u ]"},
                                           WordCase{"guerra", "[g/E /rr/a ]"},
                                           WordCase{"\xE1"
                                                    "gua",
                                                    "[A /gw/a ]"},
                                           WordCase{"quero", "[k/E /r/u ]"},
                                           WordCase{"quatro", "[kw/A /t/r/u ]"},
                                           WordCase{"aqui", "[a /k/I ]"}));

// lh and nh stay as units of their own, ch reads x, and an initial h gives an empty unit, as in
// "[/O".
INSTANTIATE_TEST_SUITE_P(Digraphs, PortugueseRules,
                         ::testing::Values(WordCase{"palha", "[p/A /lh/a ]"},
                                           WordCase{"ninho", "[n/I /nh/u ]"},
                                           WordCase{"chave", "[x/A /v/i ]"},
                                           WordCase{"hora", "[/O /r/a ]"}));

// r reads rr at the start, for rr, and after n; a single r reads r between vowels, before a
// consonant, after p, and at the end.
INSTANTIATE_TEST_SUITE_P(
    R, PortugueseRules,
    ::testing::Values(WordCase{"rato", "[rr/A /t/u ]"}, WordCase{"carro", "[k/A /rr/u ]"},
                      WordCase{"caro", "[k/A /r/u ]"}, WordCase{"porta", "[p/O /r/t/a ]"},
                      WordCase{"honra", "[/O~ /rr/a ]"}, WordCase{"mar", "[m/a /r]"},
                      WordCase{"prato", "[p/r/A /t/u ]"}));

// An unstressed final e reads i and a final o reads u. After t and d, that i turns them into tch
// and dj.
INSTANTIATE_TEST_SUITE_P(FinalVowels, PortugueseRules,
                         ::testing::Values(WordCase{"ponte", "[p/O~ /tch/i ]"},
                                           WordCase{"gatos", "[g/A /t/u /s]"},
                                           WordCase{"parede", "[p/a /r/E^ /dj/i ]"}));

// A word's final s is voiced before a vowel or a voiced consonant of the next word, not
// before a voiceless one, a pause or an x said ks.
INSTANTIATE_TEST_SUITE_P(
    FinalSBetweenWords, PortugueseRules,
    ::testing::Values(WordCase{"os alunos", "[u /z][a /l/U /n/u /s]"},
                      WordCase{"mas depois", "[m/a /z][d/e^ /p/O^/y /s]"},
                      WordCase{"as horas", "[a /z][/O /r/a /s]"},
                      WordCase{"os pratos", "[u /s][p/r/A /t/u /s]"},
                      WordCase{"dois, tr\xEAs", "[d/O^/y /s][ /_,][t/r/E^ /s]"},
                      WordCase{"t\xF3rax antigo", "[t/O /r/a /ks][a~ /tch/I /g/u ]"}));

// m or n after a vowel and before a consonant makes the vowel nasal (~). A final am gives a~w and
// a final em gives e~y, while ão, ãe and õe each stay in one unit.
INSTANTIATE_TEST_SUITE_P(
    Nasals, PortugueseRules,
    ::testing::Values(WordCase{"campo", "[k/A~ /p/u ]"}, WordCase{"lindo", "[l/I~ /d/u ]"},
                      WordCase{"mundo", "[m/U~ /d/u ]"}, WordCase{"bom", "[b/o~ ]"},
                      WordCase{"falam", "[f/A /l/a~w ]"}, WordCase{"homem", "[/O^ /m/e~y ]"},
                      WordCase{"m\xE3"
                               "o",
                               "[m/A~w ]"},
                      WordCase{"m\xE3"
                               "e",
                               "[m/A~y ]"},
                      WordCase{"p\xF5"
                               "e",
                               "[p/O~y ]"},
                      WordCase{"irm\xE3", "[i /r/m/A~ ]"}));

// t and d before i read tch and dj even when the i is stressed.
INSTANTIATE_TEST_SUITE_P(PalatalTD, PortugueseRules,
                         ::testing::Values(WordCase{"tia", "[tch/I /a ]"},
                                           WordCase{"dia", "[dj/I /a ]"}));

// l at the end of a syllable reads w, joined to the vowel's unit ("A/w").
INSTANTIATE_TEST_SUITE_P(CodaL, PortugueseRules,
                         ::testing::Values(WordCase{"mal", "[m/A/w ]"},
                                           WordCase{"alto", "[A/w /t/u ]"},
                                           WordCase{"sol", "[s/O/w ]"}));

// An unaccented ai is one unit, "A/y". An accented i or u, or an i between a vowel and nh, or an i
// in "caiu", starts a unit of its own.
INSTANTIATE_TEST_SUITE_P(Diphthongs, PortugueseRules,
                         ::testing::Values(WordCase{"pai", "[p/A/y ]"},
                                           WordCase{"pa\xED"
                                                    "s",
                                                    "[p/a /I /s]"},
                                           WordCase{"caiu", "[k/a /I /w ]"},
                                           WordCase{"rainha", "[rr/a /I /nh/a ]"},
                                           WordCase{"sa\xFA"
                                                    "de",
                                                    "[s/a /U /dj/i ]"}));

// The same letters come out open in some words and closed in others ("gostosa" O against "gostoso"
// O^), so these cases check which vowel quality each word gets.
INSTANTIATE_TEST_SUITE_P(OpenVowels, PortugueseRules,
                         ::testing::Values(WordCase{"janela", "[j/a^ /n/E /l/a ]"},
                                           WordCase{"gostosa", "[g/o^ /s/t/O /z/a ]"},
                                           WordCase{"gostoso", "[g/o^ /s/t/O^ /z/u ]"},
                                           WordCase{"esta", "[E /s/t/a ]"},
                                           WordCase{"estar", "[e^ /s/t/A /r]"},
                                           WordCase{"deve", "[d/E /v/i ]"},
                                           WordCase{"teve", "[t/E^ /v/i ]"}));

// In these words the vowel quality or a sound cannot be told from the spelling alone, for example
// the closed O^ of "boca" against the open O of "nossa".
INSTANTIATE_TEST_SUITE_P(Exceptions, PortugueseRules,
                         ::testing::Values(WordCase{"boca", "[b/O^ /k/a ]"},
                                           WordCase{"olhos", "[O /lh/u /s]"},
                                           WordCase{"muito", "[m/U~/y /t/u ]"},
                                           WordCase{"\xF3"
                                                    "rg\xE3"
                                                    "o",
                                                    "[O /r/g/a~w ]"},
                                           WordCase{"governo", "[g/o^ /v/E^ /r/n/u ]"},
                                           WordCase{"nossa", "[n/O /s/a ]"},
                                           WordCase{"melhores", "[m/e^ /lh/O /r/i /s]"}));

// Words an audit found wrong: a stressed initial "ex", the final [dʒju] of "vídeo", the
// sounded u of "frequência" (with ê and with ü), and the final nasal diphthong of "compõem".
INSTANTIATE_TEST_SUITE_P(Audit, PortugueseRules,
                         ::testing::Values(WordCase{"extra", "[E^ /s/t/r/a ]"},
                                           WordCase{"extras", "[E^ /s/t/r/a /s]"},
                                           WordCase{"extremo", "[e^ /s/t/r/E^ /m/u ]"},
                                           WordCase{"v\xED"
                                                    "deo",
                                                    "[v/I /dj/i/w ]"},
                                           WordCase{"v\xED"
                                                    "deos",
                                                    "[v/I /dj/i/w /s]"},
                                           WordCase{"\xF3"
                                                    "leo",
                                                    "[O /l/i/w ]"},
                                           WordCase{"freq\xFC\xEA"
                                                    "ncia",
                                                    "[f/r/e^ /kw/E~ /s/i /a ]"},
                                           WordCase{"frequ\xEA"
                                                    "ncia",
                                                    "[f/r/e^ /kw/E~ /s/i /a ]"},
                                           WordCase{"frequente", "[f/r/e^ /kw/E~ /tch/i ]"},
                                           WordCase{"comp\xF5"
                                                    "em",
                                                    "[k/o~ /p/O~y ]"},
                                           WordCase{"p\xF5"
                                                    "em",
                                                    "[p/O~y ]"},
                                           WordCase{"p\xF5"
                                                    "e",
                                                    "[p/O~y ]"},
                                           WordCase{"Leo", "[l/E/w ]"}));

// A rule standing apart from its letter's group would be silently unreachable.
TEST(PortugueseRulesFile, EveryRuleIsInItsOwnLettersList) {
    fresh();
    ASSERT_TRUE(loadRules(dataFile("regras.rgr")));
    int rules = 0;
    for (int b = 0; b < bucketCount; ++b)
        for (const regra* r = state().buckets[b]; r; r = r->proxima, ++rules)
            EXPECT_EQ(r->foco[0], static_cast<char>(bucketBase + b))
                << r->foco << " " << r->fonemas;
    EXPECT_GT(rules, 100);
}

// Every exception is a real entry whose alias the rules read without spelling.
TEST(PortugueseExceptionsFile, EveryAliasIsReadByTheRules) {
    fresh();
    ASSERT_TRUE(loadRules(dataFile("regras.rgr")));
    ASSERT_TRUE(loadExceptions(dataFile("portug.exc")));
    // The table starts at index 1, so entries 1 to exceptionCount are copied.
    const std::vector<palavra_alias> entries(
        state().exceptions.begin() + 1, state().exceptions.begin() + state().exceptionCount + 1);
    ASSERT_GT(entries.size(), 50u);
    // Each alias must be non-empty, and the word must translate as one word ("[" appears only
    // once) with no spelled unit "/_", meaning no letter went unmatched by the rules.
    for (const palavra_alias& e : entries) {
        EXPECT_FALSE(e.alias.empty()) << e.palavra;
        const std::string out = translateText(e.palavra);
        EXPECT_EQ(out.find("/_"), std::string::npos) << e.palavra << " " << out;
        EXPECT_EQ(out.find('['), out.rfind('[')) << e.palavra << " is not one word";
    }
}

// The comma and "!" come out as spelled units in words of their own, between the translated words.
TEST(PortugueseText, WordsAndSignsOfAPhrase) {
    fresh();
    ASSERT_TRUE(loadRules(dataFile("regras.rgr")));
    ASSERT_TRUE(loadExceptions(dataFile("portug.exc")));
    EXPECT_EQ(translateText("Bom dia, Brasil!"), "[b/o~ ][dj/I /a ][ /_,][b/r/a /z/I/w ][ /_!]");
}

}  // namespace
