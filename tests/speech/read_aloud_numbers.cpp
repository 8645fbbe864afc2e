// Numbers, dates and times spoken from the recorded words, judged by the words heard.
#include <gtest/gtest.h>

#include "read_aloud_fixture.h"
#include "speech/tlhora.h"
#include "speech/tllenum.h"

namespace {

using read_aloud_test::Spoken;
using Heard = std::vector<std::string>;

// heard() is not collapsed here, so each file played is one entry, in order.
TEST_F(Spoken, NumberWordsAndTheFeminineLastWord) {
    const struct {
        const char* words;
        bool feminine;
        Heard heard;
    } cases[] = {
        {"vinte e um", true, {"_vinte", "_e", "_uma"}},
        {"vinte e um", false, {"_vinte", "_e", "_um"}},
        {"um mil", true, {"_um", "_mil"}},
        {"dois", true, {"_duas"}},
        {"dezessete", false, {"_dezeset"}},
        {"dezesseis", false, {"_dezesse"}},
        {"  cem   mil ", false, {"_cem", "_mil"}},
    };
    for (const auto& c : cases) {
        const size_t from = mark();
        tllenum::speakNumberWords(c.words, c.feminine);
        EXPECT_EQ(heard(from), c.heard) << c.words << (c.feminine ? " (feminine)" : "");
    }
}

TEST_F(Spoken, DatesAndTimes) {
    const size_t start = mark();
    // Arguments are day, month, year. Both "de" are heard, and the year is spoken in its number
    // words.
    tlHora::speakDate(1, 1, 2024);
    EXPECT_EQ(heard(start), (Heard{"_Segunda", "_primeir", "_de", "_Janeiro", "_de", "_dois",
                                   "_mil", "_e", "_vinte", "_e", "_quatro"}));
    size_t from = mark();
    tlHora::speakDate(15, 3, 2000);
    EXPECT_EQ(heard(from), (Heard{"_Quarta", "_quinze", "_de", "_Marco", "_de", "_dois", "_mil"}));
    from = mark();
    tlHora::speakTime(13, 30);
    EXPECT_EQ(heard(from), (Heard{"_treze", "_horas", "_trinta", "_minutos"}));
    from = mark();
    tlHora::speakTime(1, 1);
    EXPECT_EQ(heard(from), (Heard{"_uma", "_hora", "_um", "_minuto"}));
    from = mark();
    // Midnight says "_zero" with the singular "_hora", and zero minutes are left out.
    tlHora::speakTime(0, 0);
    EXPECT_EQ(heard(from), (Heard{"_zero", "_hora"}));
}

// Both calls read the real clock, so only the shape is checked: exactly one hour word, and a date
// of at least five words containing "_de".
TEST_F(Spoken, TodayAndNowAreSaid) {
    const size_t from = mark();
    tlHora::speakNow();
    const Heard now = heard(from);
    EXPECT_EQ(std::count(now.begin(), now.end(), "_hora") +
                  std::count(now.begin(), now.end(), "_horas"),
              1);
    const size_t today = mark();
    tlHora::speakToday();
    const Heard date = heard(today);
    ASSERT_GE(date.size(), 5u);
    EXPECT_NE(std::find(date.begin(), date.end(), "_de"), date.end());
}

}  // namespace
