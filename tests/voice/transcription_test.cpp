// Stress and letter rules of the voice: the stress finder, the rules file and the matcher.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "voice/uttsExcessoes.h"
#include "voice/uttsInic.h"
#include "voice/uttsPortug.h"
#include "voice/uttsTonica.h"
#include "voice_fixture.h"

using namespace voice_fixture;
using uttsPortug::PhonemeList;

namespace {

// The result is the 1-based position of the stressed vowel, 0 when there is none: casa gives 2,
// café 4, português 8. The u after q or g is passed over, so quero gives 3 and linguiça 6, and
// case does not matter.
TEST(StressedVowel, ExamplesAccentsEndingsAndQuGu) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"casa", 2},     {"café", 4},        {"amor", 3},     {"homem", 2},  {"jardim", 5},
        {"parque", 2},   {"rua", 2},         {"dia", 2},      {"pai", 2},    {"meu", 2},
        {"casas", 2},    {"homens", 4},      {"falam", 2},    {"bom", 2},    {"atum", 3},
        {"fizeram", 4},  {"lápis", 2},       {"pássaros", 2}, {"avó", 3},    {"três", 3},
        {"órgão", 4},    {"ótimos", 1},      {"também", 5},   {"água", 1},   {"queijo", 3},
        {"quero", 3},    {"guerra", 3},      {"aquilo", 4},   {"seguir", 5}, {"português", 8},
        {"freguês", 6},  {"saguão", 5},      {"qui", 3},      {"aqui", 4},   {"cinqüenta", 6},
        {"gratuito", 5}, {"linguiça", 6},    {"brr", 0},      {"psst", 0},   {"táxi", 2},
        {"saia", 3},     {"cantei", 5},      {"riu", 2},      {"papéis", 4}, {"nuvem", 2},
        {"Brasil", 5},   {"PORTUGUESES", 8},
    };
    // homens (4) and saia (3) show the scan's own limits, left to the exception dictionary.
    for (const auto& [word, at] : cases)
        EXPECT_EQ(uttsTonica::findStressedVowel(cp(word)), at) << word;
}

// SOL and MAS are stressed while POR is not, and NAO without its tilde or a lowercase por is not
// matched, so the check goes by the exact uppercase spelling.
TEST(StressedVowel, ShortAndListedWordsAreUnstressed) {
    for (const char* w : {"A", "DE", "EM", "POR", "DAS", "DOS", "COM", "NÃO", "SIM"})
        EXPECT_TRUE(uttsTonica::isUnstressedWord(cp(w))) << w;
    for (const char* w : {"PARA", "MAS", "SOL", "NAO", "por"})
        EXPECT_FALSE(uttsTonica::isUnstressedWord(cp(w))) << w;
}

// The three contexts keep five characters each and the phonemes twenty, as the ten letters and ten
// & show. Text after | is a comment, and an unclosed ( leaves the remaining fields empty.
TEST(RuleLines, FieldsAreCutToTheirLimits) {
    auto r = uttsInic::parseRuleLine("ABCDEFG(XYZWVU)RSTUVW=a&b&c&d&e&f&g&h&i&j&k&l|comment");
    EXPECT_EQ(r.antes, "ABCDE");
    EXPECT_EQ(r.foco, "XYZWV");
    EXPECT_EQ(r.depois, "RSTUV");
    EXPECT_EQ(r.fonemas, "a&b&c&d&e&f&g&h&i&j&");
    r = uttsInic::parseRuleLine("|(R)=rr|honra");
    EXPECT_EQ(r.antes, "|");
    EXPECT_EQ(r.fonemas, "rr");
    r = uttsInic::parseRuleLine("(AB");
    EXPECT_EQ(r.foco, "AB");
    EXPECT_EQ(r.depois, "");
    EXPECT_EQ(r.fonemas, "");
}

// A small rules file that exercises every context symbol.
const char* const rules =
    "; comment line\n"
    "(A)=a\n"
    "(B)%=b&y|final b gets a vowel\n"
    "(B)=b\n"
    "(C)+=s\n"
    "(C)=k\n"
    "#(S)#=z\n"
    "(S)*=s2\n"
    "(S)%=s2\n"
    "(S)=s\n"
    "](L)[=w\n"
    "(L)=l\n"
    "%(R)=rr\n"
    "|(R)=rr\n"
    "(R)&=r\n"
    "(R)[=r2\n"
    "(R)=r\n"
    "(E)\\%=y\n"
    "(E)=e\n"
    "(O)=o\n"
    "(I)=i\n"
    "_(Y)=j\n"
    "(Y)=i\n"
    "(QU)=k\n"
    "(T)=t&\n"
    "(M)=m\n"
    "(N)=n\n"
    "(H)=\n";

// Transcribes one word, given the position of its stressed letter, into a fresh list; the list
// ends with an empty entry, and > marks the stressed phoneme.
PhonemeList word(const std::string& w, int stress) {
    PhonemeList p;
    uttsPortug::transcribeWord(cp(w), stress, p);
    return p;
}

// Each letter's rules run from the most specific to a plain fallback, and each result matches the
// first listed rule whose contexts hold. A stressed letter that yields nothing, such as the U of
// QU or X, passes its marker to the next phoneme produced, and stress 0 marks nothing.
TEST(LetterRules, ContextsAndStressMarker) {
    ASSERT_TRUE(uttsInic::loadVoiceRules(writeFile("ctx.nrl", rules)));
    using L = PhonemeList;
    EXPECT_EQ(word("CASA", 2), (L{"k", ">a", "z", "a", ""}));
    EXPECT_EQ(word("CASCA", 2), (L{"k", ">a", "s2", "k", "a", ""}));
    // T=t& gives t and then an empty entry, since & separates phonemes.
    EXPECT_EQ(word("CESTAS", 2), (L{"s", ">e", "s2", "t", "", "a", "s2", ""}));
    EXPECT_EQ(word("SAL", 2), (L{"s", ">a", "w", ""}));
    EXPECT_EQ(word("SELO", 2), (L{"s", ">e", "l", "o", ""}));  // ] wants a back vowel
    EXPECT_EQ(word("RARO", 2), (L{"rr", ">a", "r", "o", ""}));
    EXPECT_EQ(word("HONRA", 2), (L{">o", "n", "rr", "a", ""}));  // H yields nothing
    EXPECT_EQ(word("MAR", 2), (L{"m", ">a", "r2", ""}));
    EXPECT_EQ(word("BRAR", 3), (L{"b", "r", ">a", "r2", ""}));
    EXPECT_EQ(word("ARMA", 1), (L{">a", "r", "m", "a", ""}));
    EXPECT_EQ(word("AY", 0), (L{"a", "j", ""}));  // _: a vowel before, or the start
    EXPECT_EQ(word("Y", 0), (L{"j", ""}));
    EXPECT_EQ(word("BY", 0), (L{"b", "i", ""}));
    EXPECT_EQ(word("CAB", 2), (L{"k", ">a", "b", "y", ""}));
    EXPECT_EQ(word("MORE", 2), (L{"m", ">o", "r", "y", ""}));  // "\" then "%"
    EXPECT_EQ(word("MORES", 2), (L{"m", ">o", "r", "y", "s2", ""}));
    EXPECT_EQ(word("AQUI", 4), (L{"a", "k", ">i", ""}));
    EXPECT_EQ(word("AQUI", 3), (L{"a", "k", ">i", ""}));  // qu starts before the u
    EXPECT_EQ(word("AXA", 3), (L{"a", ">a", ""}));        // no rule for X: nothing
    EXPECT_EQ(word("CASA", 0), (L{"k", "a", "z", "a", ""}));
}

// The empty focus on the third line is refused with a warning that names the file and line,
// counting the blank line; the load still succeeds, and the rules around it apply.
TEST(LetterRules, EmptyLettersAreRefusedWithTheirLine) {
    ASSERT_TRUE(uttsInic::loadVoiceRules(writeFile("bad.nrl", "(A)=a\n\nX()=b\n(B)=b\n")));
    EXPECT_NE(uttsInic::rulesFileWarnings().find("bad.nrl:3:"), std::string::npos);
    EXPECT_EQ(word("AB", 0), (PhonemeList{"a", "b", ""}));  // and the matcher moves on
    EXPECT_FALSE(uttsInic::loadVoiceRules("/nonexistent/portug.nrl"));
}

// Each token becomes a ;pattern|word line followed by its phonemes. Separators give __ and an
// empty entry, and the last one adds a closing __. A comma or period gives _, or _. with no empty
// entry. amam takes the exception for ama, plus its last m. The final s of casas becomes z before
// e, and e gets no marker.
TEST(Transcription, TokensPausesExceptionsAndLiaison) {
    ASSERT_TRUE(
        uttsInic::loadLanguageData(writeFile("u.nrl", rules), writeFile("u.exc", "ama=ema\n")));
    const PhonemeList p = uttsPortug::transcribeUtterance(
        {"555|", "123|mares", "456|amam", "111|,", "222|casas", "333|e", "444|.", "555|"});
    const PhonemeList expected = {
        ";555|",     "__", "",           ";123|mares", "m",  ">a",
        "r",         "y",  "s2",         "",                      // stressed vowel next
        ";456|amam", ">e", "m",          "a",          "m",  "",  // ama=ema, m put back
        ";111|,",    "_,", ";222|casas", "k",          ">a", "z",
        "a",         "z",  "",  // s2 -> z before "e"
        ";333|e",    "y",  "",           ";444|.",     "_.", ";555|",
        "__",        "",   "__"};
    EXPECT_EQ(p, expected);
}

}  // namespace
