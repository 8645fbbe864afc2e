// The voice's prosody: the prosody file and diphone list, tokens, pitch patterns and the
// MBROLA lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "voice/uttsProsodia.h"
#include "voice_fixture.h"

using namespace voice_fixture;
using namespace uttsProsodia;
using Lines = std::vector<std::string>;

namespace {

// Every message the voice reports during a test, in order; the fixture empties it before each
// test, and the fault cases empty it again before each load.
std::vector<std::string> shown;
// Set as the message hook, so a test can check both how many messages a load gave and their exact
// text.
void capture(const std::string& text) {
    shown.push_back(text);
}

// Each test starts with no messages and the hook set; TearDown clears the hook so nothing reported
// after the test ends lands in this vector.
struct Prosody : ::testing::Test {
    void SetUp() override {
        shown.clear();
        setMessageHook(capture);
    }
    void TearDown() override { setMessageHook(nullptr); }
    // Writes the text, converted by cp, to p.pro and returns what loadProsody gives for that file.
    bool load(const std::string& utf8) { return loadProsody(writeFile("p.pro", cp(utf8))); }
};

// Lines beginning with * or ; and blank lines are skipped, and spaces around = are allowed, so
// exactly four durations load: a, k, __ and _,.
const char* const durations = "[DURAÇÃO]\n* comment\n; too\n\na = 120\nk=80\n__=200\n_,=150\n";
// Lookups ignore case and answer in upper case, so De gives PR; the leading space before que is
// dropped.
const char* const keys = "[CHAVES]\no=ar\nde = pr\n que=qu\n";
// TABHERTZ gives the ten levels that pattern digits 0 to 9 name, in percent of HERTZ; a key is a
// code between bars, and in |XX|.. it is followed by the code of the next token.
const char* const patterns =
    "[PROSÓDIA]\nHERTZ=200\nTABHERTZ=0,50,60,70,80,90,100,110,120,130\n"
    "|AR|=?34\n|--|=567\n|XX|..=191\n|..|=246\n";

// A phoneme missing from the table, like zz, lasts 100; pitchLevel(6) is the seventh TABHERTZ
// entry, 100.
TEST_F(Prosody, LoadsSectionsInAnyOrder) {
    ASSERT_TRUE(load(std::string(patterns) + keys + durations));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(durationCount(), 4);
    EXPECT_EQ(phonemeDuration("a"), 120);
    EXPECT_EQ(phonemeDuration("__"), 200);
    EXPECT_EQ(phonemeDuration("zz"), 100);
    EXPECT_EQ(lookupKeyWord("De"), "PR");
    EXPECT_EQ(lookupKeyWord("QUE"), "QU");
    EXPECT_EQ(lookupKeyWord("casa"), "");
    EXPECT_EQ(basePitch(), 200);
    EXPECT_EQ(pitchLevel(6), 100);
    EXPECT_EQ(patternCount(), 4);
    // Without HERTZ the base pitch is 230; the levels stay as the last TABHERTZ set them.
    ASSERT_TRUE(load(std::string(durations) + keys + "[PROSÓDIA]\n|XX|=555\n"));
    EXPECT_EQ(basePitch(), 230);
    EXPECT_EQ(pitchLevel(6), 100);
}

// Each broken file gives exactly one message. A missing section or a line without = stops the
// load, while a duration that is not a number only warns, and the load goes on.
TEST_F(Prosody, EachFaultHasItsMessage) {
    struct Case {
        std::string file, message;
        bool loads;
    };
    const std::string d = durations, k = keys, p = patterns;
    const std::vector<Case> cases = {
        {k + p, "Duração dos difones errada ou ausente", false},
        {d + p, "Prosódia: palavras chaves ausentes", false},
        {d + k, "Prosódia: especificações ausentes", false},
        {"[DURAÇÃO]\nab\n" + k + p, "Configuração da prosódia: fonema errado: ab", false},
        {"[DURAÇÃO]\nab=x1\nb=7\n" + k + p, "Configuração da prosódia: fonema errado: ab=x1", true},
        {d + "[CHAVES]\nsem\n" + p, "Configuração da prosódia: chave errada: sem", false},
        {d + k + "[PROSÓDIA]\n|XX\n", "Configuração da prosódia: chave errada: |XX", false},
        {d + k + "[PROSÓDIA]\nhertz=alto\n", "Configuração da prosódia: chave errada: HERTZ=ALTO",
         false},
        {d + k + "[PROSÓDIA]\nTABHERTZ=1,2,3\n",
         "Configuração da prosódia: chave errada: TABHERTZ=1,2,3", false},
    };
    for (const Case& c : cases) {
        shown.clear();
        EXPECT_EQ(load(c.file), c.loads) << c.message;
        ASSERT_EQ(shown.size(), 1u) << c.message;
        EXPECT_EQ(shown[0], cp(c.message));
    }
    EXPECT_EQ(phonemeDuration("ab"), 100);  // the bad number of the fifth case
    shown.clear();
    // A file that cannot be opened fails with its own message.
    EXPECT_FALSE(loadProsody("/nonexistent/portug.pro"));
    EXPECT_EQ(shown, Lines{cp("Configuração da prosódia não foi achada")});
}

// The names p0 to p9 repeat fifteen times each, yet all 150 lines are counted, so repeated names
// are not merged; the 1200 keys are found whatever their case.
TEST_F(Prosody, LargeTablesKeepEveryLine) {
    std::string text = "[DURAÇÃO]\n";
    for (int i = 0; i < 150; ++i)
        text += "p" + std::to_string(i % 10) + "=" + std::to_string(i) + "\n";
    text += "[CHAVES]\n";
    for (int i = 0; i < 1200; ++i)
        text += "w" + std::to_string(i) + "=C" + std::to_string(i % 10) + "\n";
    text += "[PROSÓDIA]\n";
    for (int i = 0; i < 400; ++i) text += "|Z" + std::to_string(i) + "|=123\n";
    ASSERT_TRUE(load(text));
    EXPECT_EQ(durationCount(), 150);
    EXPECT_EQ(keyWordCount(), 1200);
    EXPECT_EQ(patternCount(), 400);
    EXPECT_EQ(lookupKeyWord("W1199"), "C9");
    EXPECT_EQ(lookupKeyWord("W0"), "C0");
}

// Lines starting with ! or a comment sign, and blank lines, are skipped; a pair is the first two
// fields, split by blanks, a tab or a dash, and extra fields are ignored. Lookups ignore case, and
// order counts, so e-a is absent.
TEST_F(Prosody, DiphoneListNamesAndCase) {
    const std::string dfn = "! header\n; c\n* c\n\n  a e 120 40\nr2\t_ 80\nA-B\nm2 @\n";
    ASSERT_TRUE(loadDiphoneList(writeFile("p.dfn", dfn)));
    for (const char* d : {"a-e", "r2-_", "a-b", "M2-@"}) EXPECT_TRUE(hasDiphone(d)) << d;
    EXPECT_FALSE(hasDiphone("e-a"));
    // A failed load leaves no pairs behind, so a-e, found above, is gone.
    EXPECT_FALSE(loadDiphoneList("/nonexistent/portug.dfn"));
    EXPECT_FALSE(hasDiphone("a-e"));
}

// Keys give their codes, AR and PR, other words XX, and marks their own codes. A [--] opens the
// text and follows each sentence mark but not a comma; ... is one [.-] token. Accented letters
// come out as the single bytes cp produces.
TEST_F(Prosody, TokensAndTheirCodes) {
    ASSERT_TRUE(load(std::string(durations) + keys + patterns));
    EXPECT_EQ(tokenizeText(cp("O menino, de-pé... Sim! Não?")),
              (Lines{"[--]", "[AR]O", "[XX]menino", "[,,],", "[PR]de", "[--]-",
                     "[XX]p"
                     "\xE9",
                     "[.-].", "[--]", "[XX]Sim", "[!!]!", "[--]",
                     "[XX]N"
                     "\xE3"
                     "o",
                     "[?\?]?", "[--]"}));
    // Blanks alone still give the opening separator.
    EXPECT_EQ(tokenizeText("  "), Lines{"[--]"});
    EXPECT_EQ(tokenizeText("a.b"), (Lines{"[--]", "[XX]a", "[..].", "[--]", "[XX]b"}));
}

// A token's code, and for |XX|.. the next token's code too, picks the pattern; a leading ? takes
// the last digit of the pattern before it.
TEST_F(Prosody, PatternsFollowTheNeighboursCodes) {
    ASSERT_TRUE(load(std::string(durations) + keys + patterns));
    // [--] then the article: "--||" matches the separator; "|AR|" gives ?34 after the 7.
    EXPECT_EQ(assignPitchPatterns({"[--]", "[AR]o", "[XX]fim", "[..].", "[--]"}, true),
              (Lines{"567|", "734|o", "191|fim", "246|.", "567|"}));
    // With false, both remaining tokens get 555, and the empty token gives no line.
    EXPECT_EQ(assignPitchPatterns({"[--]", "", "[XX]fim"}, false), (Lines{"555|", "555|fim"}));
    EXPECT_EQ(assignPitchPatterns({"[AR]o"}, true), (Lines{"534|o"}));  // ? at the start: 5
}

// The first digit sets a 50 % target on the first phoneme, the second an 80 % target on the
// stressed one, the third a 50 % target on the last. From the stressed phoneme to the word's end,
// durations grow by 1.45: a 120 becomes 174, and k 80 becomes 116. The list holds every pair, so
// nothing is bridged.
TEST_F(Prosody, DurationsStretchAndPitchTargets) {
    ASSERT_TRUE(load(std::string(durations) + keys + patterns));
    ASSERT_TRUE(loadDiphoneList(writeFile("all.dfn", "_ _\n_ a\na _\na a\n_ k\nk a\na k\nk _\n")));
    // Level digits: 2 -> 60 %, 4 -> 80 %, 6 -> 100 % of 200 Hz.
    const Lines phonemes = {";264|aka", "a", "k",      ">a", "",      ";264|kak", ">k", "a",
                            "k",        "",  ";111|,", "_,", ";246|", "__",       "",   "__"};
    EXPECT_EQ(buildMbrolaLines(phonemes, 1.0, 1.0),
              (Lines{";aka", "a 120 50 120", "k 80", "a 174 80 200", "",  // stressed last: no 3rd
                     ";kak", "k 116 80 200", "a 174", "k 116 50 160", "", ";,",
                     "_ 150 50 100",  // the comma's pause, level 1
                     ";", "_ 200 50 120", "", "_ 200"}));
    // Factors scale durations and targets.
    EXPECT_EQ(buildMbrolaLines({";264|aka", "a", ">a", ""}, 2.0, 0.5),
              (Lines{";aka", "a 240 50 60", "a 348 80 100", ""}));
}

// Words longer than eight letters shorten the phonemes before the stress. Nine to twelve letters
// take 90 %, 120 to 108, and thirteen take 80 %, 96. The stressed phoneme and those after it keep
// 174. Pattern 000 writes no targets.
TEST_F(Prosody, LongWordsAreShortenedBeforeTheStress) {
    ASSERT_TRUE(load(std::string(durations) + keys + patterns));
    ASSERT_TRUE(loadDiphoneList(writeFile("a.dfn", "_ a\na a\n")));
    const auto first = [](const std::string& word) {
        return buildMbrolaLines({";000|" + word, "a", ">a", "a", ""}, 1, 1);
    };
    EXPECT_EQ(first("abcdefgh"), (Lines{";abcdefgh", "a 120", "a 174", "a 174", ""}));
    EXPECT_EQ(first("abcdefghi"), (Lines{";abcdefghi", "a 108", "a 174", "a 174", ""}));
    EXPECT_EQ(first("abcdefghijkl"), (Lines{";abcdefghijkl", "a 108", "a 174", "a 174", ""}));
    // Below, \xA8 is a literal of its own, because a following a would otherwise be read into the
    // hex escape.
    EXPECT_EQ(first("abcdefghijklm"), (Lines{";abcdefghijklm", "a 96", "a 174", "a 174", ""}));
    // A marker alone marks the next phoneme; it writes no line.
    EXPECT_EQ(buildMbrolaLines({";000|ab", ">", "a", ""}, 1, 1), (Lines{";ab", "a 174", ""}));
    // "¨" ends the stretch of the stressed phoneme.
    EXPECT_EQ(buildMbrolaLines({";000|aaa",
                                ">\xA8"
                                "a",
                                "\xA8"
                                "a",
                                ""},
                               1, 1),
              (Lines{";aaa", "a 174", "a 120", ""}));
}

// a-k is not listed, so a 50 ms y goes between them. k-r2 and r2-k are not listed either, and each
// gets a 50 ms pause. r2 has no table entry, so it lasts the default 100.
TEST_F(Prosody, MissingDiphonesAreBridged) {
    ASSERT_TRUE(load(std::string(durations) + keys + patterns));
    ASSERT_TRUE(loadDiphoneList(writeFile("b.dfn", "_ a\na y\nr2 _\n_ k\n")));
    EXPECT_EQ(buildMbrolaLines({";000|x", "a", "k", "r2", "k", ""}, 1, 1),
              (Lines{";x", "a 120", "y 50", "k 80", "_ 50", "r2 100", "_ 50", "k 80", ""}));
}

}  // namespace
