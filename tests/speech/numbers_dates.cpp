/*
 * Checks the Portuguese spoken forms of dates, clock times and durations by turning each step list
 * from tlHora into the codes it would play, then comparing whole sequences. Message steps are
 * taken as they are, and the other steps are expanded by tllenum::wordFileCodes with their gender
 * flag. The tables cover weekdays, gender agreement, years inside and outside 2000 to 2099, a
 * month out of range, singular and plural units, and where "_e" joins the parts of a duration.
 */
#include <gtest/gtest.h>

#include "speech/tlhora.h"
#include "speech/tllenum.h"

namespace {

using Codes = std::vector<std::string>;

// What is heard, as message and word file codes in order.
Codes heard(const std::vector<tlHora::Spoken>& steps) {
    // A message step adds its text as one code; any other step adds all word-file codes for its
    // text, so the feminine flag decides between forms such as "_uma" and "_um".
    Codes codes;
    for (const tlHora::Spoken& s : steps) {
        if (s.kind == tlHora::Spoken::message) {
            codes.push_back(s.text);
        } else {
            for (const std::string& c : tllenum::wordFileCodes(s.text, s.feminine))
                codes.push_back(c);
        }
    }
    return codes;
}

// The order is weekday, day, "_de", month, "_de", year. Day 1 is heard as "_primeir" and not
// "_um", and years in the 2000s end with "_e" and the remaining digits, or with nothing for 2000.
TEST(SpokenDate, DayOfWeekMonthAndYear) {
    struct Case {
        uint16_t day, month, year;
        Codes codes;
    };
    const Case cases[] = {
        {1,
         1,
         2024,
         {"_Segunda", "_primeir", "_de", "_Janeiro", "_de", "_dois", "_mil", "_e", "_vinte", "_e",
          "_quatro"}},
        {15, 3, 2000, {"_Quarta", "_quinze", "_de", "_Marco", "_de", "_dois", "_mil"}},
        {21,
         2,
         2021,
         {"_Domingo", "_vinte", "_e", "_um", "_de", "_Feverei", "_de", "_dois", "_mil", "_e",
          "_vinte", "_e", "_um"}},  // days and years are masculine
        {29,
         2,
         2028,
         {"_Terca", "_vinte", "_e", "_nove", "_de", "_Feverei", "_de", "_dois", "_mil", "_e",
          "_vinte", "_e", "_oito"}},
        {31,
         12,
         2099,
         {"_Quinta", "_trinta", "_e", "_um", "_de", "_Dezembr", "_de", "_dois", "_mil", "_e",
          "_noventa", "_e", "_nove"}},
        {2,
         9,
         2023,
         {"_Sabado", "_dois", "_de", "_Setembr", "_de", "_dois", "_mil", "_e", "_vinte", "_e",
          "_tres"}},
        {17,
         11,
         2006,
         {"_Sexta", "_dezeset", "_de", "_Novembr", "_de", "_dois", "_mil", "_e", "_seis"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heard(tlHora::dateSteps(c.day, c.month, c.year)), c.codes)
            << c.day << "/" << c.month << "/" << c.year;
}

// Outside 2000 to 2099 the year is read whole, not as "dois mil e" and its last two digits.
TEST(SpokenDate, EveryYearIsReadWhole) {
    struct Case {
        uint16_t year;
        Codes yearCodes;
    };
    const Case cases[] = {
        {1999, {"_mil", "_e", "_novecen", "_e", "_noventa", "_e", "_nove"}},
        {1900, {"_mil", "_e", "_novecen"}},
        {2100, {"_dois", "_mil", "_e", "_cem"}},
        {2150, {"_dois", "_mil", "_e", "_cento", "_e", "_cinquen"}},
        {1500, {"_mil", "_e", "_quinhen"}},
        {1, {"_um"}},
        {80, {"_oitenta"}},
        {9999, {"_nove", "_mil", "_e", "_novecen", "_e", "_noventa", "_e", "_nove"}},
    };
    for (const Case& c : cases) {
        // Day 5 and month 6 give five codes before the year (weekday, "_cinco", "_de", month,
        // "_de"). 1999, for example, becomes "_mil _e _novecen _e _noventa _e _nove".
        Codes steps = heard(tlHora::dateSteps(5, 6, c.year));
        Codes year(steps.begin() + 5, steps.end());  // after day, "de", month, "de"
        EXPECT_EQ(year, c.yearCodes) << c.year;
    }
}

// With month 13 the result has neither a month code nor a weekday, yet keeps both "_de" and the
// year.
TEST(SpokenDate, AMonthOutOfRangeLosesOnlyItsWords) {
    EXPECT_EQ(heard(tlHora::dateSteps(5, 13, 2010)),
              (Codes{"_cinco", "_de", "_de", "_dois", "_mil", "_e", "_dez"}));
}

// 0 and 1 hour use the singular "_hora", other hours "_horas". Minute 0 adds nothing, and one
// minute is "_um _minuto".
TEST(SpokenTime, HoursAreFeminineMinutesMasculine) {
    struct Case {
        uint16_t hour, minute;
        Codes codes;
    };
    const Case cases[] = {
        {0, 0, {"_zero", "_hora"}},
        {1, 1, {"_uma", "_hora", "_um", "_minuto"}},
        {2, 0, {"_duas", "_horas"}},
        {13, 30, {"_treze", "_horas", "_trinta", "_minutos"}},
        {21, 2, {"_vinte", "_e", "_uma", "_horas", "_dois", "_minutos"}},
        {22, 59, {"_vinte", "_e", "_duas", "_horas", "_cinquen", "_e", "_nove", "_minutos"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heard(tlHora::timeSteps(c.hour, c.minute)), c.codes) << c.hour << ":" << c.minute;
}

// 192 s is 3 min 12 s, heard as "_tres _minutos _e _doze _segunds". Zero units are skipped (7205 s
// has no minutes), "_e" comes only before the last unit spoken (3723 s has none between hours and
// minutes), and 0 s still says "_zero _segunds".
TEST(SpokenDuration, HoursMinutesAndSecondsWithEBeforeTheLast) {
    struct Case {
        uint32_t seconds;
        Codes codes;
    };
    const Case cases[] = {
        {192, {"_tres", "_minutos", "_e", "_doze", "_segunds"}},
        {0, {"_zero", "_segunds"}},
        {1, {"_um", "_segundo"}},
        {180, {"_tres", "_minutos"}},
        {61, {"_um", "_minuto", "_e", "_um", "_segundo"}},
        {3600 + 120 + 3, {"_uma", "_hora", "_dois", "_minutos", "_e", "_tres", "_segunds"}},
        {7200 + 5, {"_duas", "_horas", "_e", "_cinco", "_segunds"}},
        {45 * 60 + 21,
         {"_quarent", "_e", "_cinco", "_minutos", "_e", "_vinte", "_e", "_um", "_segunds"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heard(tlHora::durationSteps(c.seconds)), c.codes) << c.seconds;
}

}  // namespace
