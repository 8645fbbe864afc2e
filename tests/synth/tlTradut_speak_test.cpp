// Phoneme strings to sound: group splits, fallbacks, cuts, pauses and buffer handling,
// against a tiny database whose diphones each hold one sample value.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "synth/tlTradut.h"
#include "synth/tlTradut_testing.h"
#include "tlTradut_fixture.h"

namespace tradut_test {
namespace {

constexpr int S = 128;  // silence

struct Case {
    const char* phonemes;
    std::vector<Piece> expected;
};

class Splits : public TradutTest {
  protected:
    void SetUp() override {
        TradutTest::SetUp();
        int v = 10;
        for (const char* n : {"$P", "$R", "$S", "$A", "$K", "$PA", "$RA", "$AW", "$PACIRC",
                              "$AWTIL", "$KECIRC", "$NN", "$KA"})
            addDiphone(n, v++);
        writeLetter(115, 60, 500);
        writeLetter(88, 61, 400);
        writeLetter(44, 62, 300);
        tlTradut::setDiphoneParams(0, 0, 100);
    }
};

TEST_F(Splits, GroupsArePairedAsWritten) {
    // $P=10 $R=11 $S=12 $A=13 $K=14 $PA=15 $RA=16 $AW=17 $PACIRC=18 $AWTIL=19 $KA=22
    const Case cases[] = {
        {"[pra]", {{10, 1000}, {16, 1000}}},  // first consonant alone, full length
        {"[par]", {{15, 1000}, {11, 1000}}},
        {"[paw]", {{15, 600}, {17, 1000}}},                // the vowel before a semivowel at 0.6
        {"[pa~w]", {{18, 600}, {19, 1000}}},               // the mark moves behind the semivowel
        {"[as]", {{13, 700}, {12, 1000}}},                 // a final s: the rest at 0.7
        {"[ /_s]", {{60, 500}}},                           // "_s" is the letter s, not a pair
        {"[ /_X]", {{61, 400}}},                           // _88.wav
        {"[ /_,]", {{S, 4000}}},                           // a spelled comma is a pause, no letter
        {"[ka][pa]", {{22, 1000}, {S, 100}, {15, 1000}}},  // word pause after "]"
        {"[ka ra]", {{22, 1000}, {16, 1000}}},             // none after a blank
        {"[pr/a]", {{10, 1000}, {16, 1000}}},              // short units are joined
    };
    for (const Case& c : cases) {
        images.clear();
        ASSERT_EQ(start(), 0);
        speak(c.phonemes);
        EXPECT_EQ(runs(), c.expected) << c.phonemes;
        tlTradut::stopDiphoneSynth();
    }
}

TEST_F(Splits, PunctuationPausesAndTheirLengths) {
    ASSERT_EQ(start(), 0);
    const std::pair<const char*, size_t> pauses[] = {
        {"[ /_,]", 4000}, {"[ /_.]", 8000}, {"[ /_;]", 6000}, {"[ /_:]", 8000}};
    for (auto [ph, n] : pauses) {
        images.clear();
        speak(ph);
        EXPECT_EQ(runs(), (std::vector<Piece>{{S, n}})) << ph;
    }
    images.clear();
    speak("[ /_,]", true);  // without pauses the comma is spelled
    EXPECT_EQ(runs(), (std::vector<Piece>{{62, 300}}));
}

TEST_F(Splits, MissingDiphonesFallBack) {
    base.erase("$KA");
    base.erase("$PACIRC");
    addDiphone("$ACIRC", 40);
    ASSERT_EQ(start(), 0);
    tlTradut::setDiphoneParams(400, 0, 100);
    const Case cases[] = {
        // $K at 0.9, then $A; two-character names are never cut
        {"[ka]", {{14, 900}, {13, 1000}}},
        // $KETIL: $KECIRC uncut at 0.9, then $NN cut at 0.9
        {"[ke~]", {{20, 900}, {21, 540}}},
        // $PACIRC at 0.6 is missing too: $P (0.9 x 0.6), then $ACIRC cut and at 0.6
        {"[pa~w]", {{10, 540}, {40, 360}, {19, 600}}},
        {"[pA]", {{15, 1000}}},
    };
    for (const Case& c : cases) {
        images.clear();
        speak(c.phonemes);
        EXPECT_EQ(runs(), c.expected) << c.phonemes;
    }
    auto& count = tlTradut::testing::lookups();
    EXPECT_EQ(count.lookups, 5);
    EXPECT_EQ(count.direct, 2);  // $AWTIL and $PA; a fallback never counts as direct
}

TEST_F(Splits, AMissingShortNameIsANoiseBurst) {
    base.erase("$K");
    base.erase("$KA");
    ASSERT_EQ(start(), 0);
    speak("[k]");
    EXPECT_EQ(runs(), (std::vector<Piece>{{-1, 300}}));
    images.clear();
    speak("[kw]");  // $KW: $K missing (noise), then $W missing (noise)
    EXPECT_EQ(runs(), (std::vector<Piece>{{-1, 600}}));
}

TEST_F(Splits, CutsKeepTheMinimumAndSpareTheStressedPair) {
    addDiphone("$TA", 50, 300);
    ASSERT_EQ(start(), 0);
    struct Cut {
        int cut, minimum;
        const char* phonemes;
        Piece expected;
    };
    const Cut cuts[] =
        {
            {400, 0, "[pa]", {15, 600}},   {400, 700, "[pa]", {15, 700}},
            {400, 500, "[ta]", {50, 300}}, {400, 0, "[pA]", {15, 1000}},
            {400, 0, "[a]", {13, 1000}},  // two-character names are never cut
            {2000, 0, "[pa]", {S, 0}},
        };
    for (const Cut& c : cuts) {
        images.clear();
        tlTradut::setDiphoneParams(c.cut, c.minimum, 100);
        speak(c.phonemes);
        std::vector<Piece> want;
        if (c.expected.count) want.push_back(c.expected);
        EXPECT_EQ(runs(), want) << c.phonemes << " cut " << c.cut << " min " << c.minimum;
    }
}

TEST_F(Splits, ACutDiphoneEndsOnARampToSilence) {
    ASSERT_EQ(start(), 0);
    tlTradut::setDiphoneParams(400, 0, 0);
    speak("[pa]");
    std::vector<uint8_t> s = heard();
    ASSERT_EQ(s.size(), 600u);
    EXPECT_EQ(s[551], 15);  // untouched before the ramp
    for (size_t i = 553; i < 600; ++i) EXPECT_GT(s[i], s[i - 1]) << i;
    EXPECT_GT(s[599], 124);
    images.clear();
    speak("[pA]");  // whole diphones are copied as they are
    EXPECT_EQ(heard(), std::vector<uint8_t>(1000, 15));
}

// A voice that meets a pause or the end of the text dies away over three of its own periods,
// the last period again under a falling gain, ahead of the word pause; a unit with no period
// (here, one of equal samples) stops as it is.
TEST_F(Splits, AVoiceThatMeetsAPauseDiesAwayOverItsLastPeriods) {
    std::vector<uint8_t> wave(1000);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = uint8_t(std::lround(128 + 50 * std::sin(2 * M_PI * double(i) / 100) +
                                      20 * std::sin(6 * M_PI * double(i) / 100)));
    base["$A"] = wave;
    ASSERT_EQ(start(), 0);
    for (const char* phonemes : {"[A]", "[A][ /_.]"}) {
        images.clear();
        speak(phonemes);
        std::vector<uint8_t> s = heard();
        ASSERT_GE(s.size(), 1300u) << phonemes;
        EXPECT_TRUE(std::equal(wave.begin(), wave.end(), s.begin())) << phonemes;
        for (size_t i = 0; i < 300; ++i) {
            int last = wave[900 + i % 100] - 128, now = s[1000 + i] - 128;
            EXPECT_LE(std::abs(now), std::abs(last) + 1) << phonemes << " " << i;
            EXPECT_GE(now * last, 0) << phonemes << " " << i;  // the same wave, softer
        }
        EXPECT_NEAR(s[1001], wave[901], 2) << phonemes;  // it goes on from where it stopped
        for (size_t i = 1290; i < 1300; ++i) EXPECT_NEAR(s[i], S, 1) << phonemes;
        EXPECT_EQ(s.size(), std::string(phonemes).size() > 3 ? 1300u + 100u + 8000u : 1300u);
    }
    images.clear();
    speak("[pa][ /_.]");
    EXPECT_EQ(runs(), (std::vector<Piece>{{15, 1000}, {S, 8100}}));
}

TEST_F(Splits, WordPauseIsRoundedDownToHundreds) {
    ASSERT_EQ(start(), 0);
    const std::pair<int, size_t> pauses[] = {{150, 100}, {99, 0}, {100, 100}, {250, 200}};
    for (auto [pause, samples] : pauses) {
        images.clear();
        tlTradut::setDiphoneParams(0, 0, pause);
        speak("[pa][pa]");
        std::vector<Piece> want = {{15, 1000}, {S, samples}, {15, 1000}};
        if (!samples) want = {{15, 2000}};
        EXPECT_EQ(runs(), want) << pause;
    }
}

TEST_F(Splits, StressLastsForThePairThatHoldsTheVowel) {
    ASSERT_EQ(start(), 0);
    tlTradut::setDiphoneParams(400, 0, 0);
    // pra: $P is never cut (two characters); $RA stressed keeps 1000; then $PA after it is cut.
    speak("[prA pa]");
    EXPECT_EQ(runs(), (std::vector<Piece>{{10, 1000}, {16, 1000}, {15, 600}}));
    images.clear();
    speak("[pA][ka]");  // a new word starts unstressed again
    EXPECT_EQ(runs(), (std::vector<Piece>{{15, 1000}, {22, 600}}));
}

TEST_F(Splits, StressedAndPostStressUnitsAreTakenWhenTheDatabaseHasThem) {
    // Before the stress the plain unit, on it the stressed one, after it the post-stress one;
    // a unit with no such twin, or a new word, falls back to the plain set.
    addDiphone("!PA", 40);
    addDiphone("#PA", 41);
    addDiphone("!RA", 42);
    ASSERT_EQ(start(), 0);
    tlTradut::setDiphoneParams(400, 0, 0);
    speak("[pa pA pa ka][pa]");
    EXPECT_EQ(runs(), (std::vector<Piece>{{15, 600}, {40, 1000}, {41, 600}, {22, 600}, {15, 600}}));
    images.clear();
    speak("[prA][pa]");  // $P alone has no twin; !RA stressed; the next word starts plain
    EXPECT_EQ(runs(), (std::vector<Piece>{{10, 1000}, {42, 1000}, {15, 600}}));
}

TEST_F(Splits, AWordWithoutStressSaysItsUAsAfterTheStress) {
    // o, do, no: the post-stress twin when there is one, cut as any unstressed unit; the a of
    // a word without stress (da) and the u of a stressed word's first syllable stay plain.
    addDiphone("$PU", 45);
    addDiphone("#PU", 46);
    addDiphone("#PA", 41);
    ASSERT_EQ(start(), 0);
    tlTradut::setDiphoneParams(400, 0, 0);
    const Case cases[] = {
        {"[pu][pa]", {{46, 600}, {15, 600}}},
        {"[pu pA]", {{45, 600}, {15, 1000}}},
        {"[ka][pu]", {{22, 600}, {46, 600}}},
    };
    for (const Case& c : cases) {
        images.clear();
        speak(c.phonemes);
        EXPECT_EQ(runs(), c.expected) << c.phonemes;
    }
}

TEST_F(Splits, TheLastWordOfAStatementFalls) {
    // In a statement's last word the stressed pair keeps the plain pitch and what follows it
    // takes the statement-end twin, or the post-stress one when that is missing. A comma or
    // a question mark is no statement end.
    addDiphone("!PA", 40);
    addDiphone("#PA", 41);
    addDiphone("%PA", 43);
    addDiphone("#KA", 44);
    writeLetter(46, 62, 100);
    writeLetter(63, 63, 100);
    ASSERT_EQ(start(), 0);
    tlTradut::setDiphoneParams(400, 0, 0);
    const Case cases[] = {
        {"[pA pa][pA pa]", {{40, 1000}, {41, 600}, {15, 1000}, {43, 600}}},
        {"[pA pa ka][ /_.]", {{15, 1000}, {43, 600}, {44, 600}, {S, 8000}}},
        {"[pA pa][ /_?]", {{40, 1000}, {41, 600}, {63, 100}}},
        {"[pA pa][ /_,][pA]", {{40, 1000}, {41, 600}, {S, 4000}, {15, 1000}}},
    };
    for (const Case& c : cases) {
        images.clear();
        speak(c.phonemes);
        EXPECT_EQ(runs(), c.expected) << c.phonemes;
    }
}

}  // namespace
}  // namespace tradut_test
