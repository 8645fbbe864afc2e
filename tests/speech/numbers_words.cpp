/*
 * Checks the two pure steps behind spoken numbers: numberToWords turns an int32_t into a
 * Portuguese phrase, and wordFileCodes turns a phrase into recorded-file codes, with the feminine
 * flag applied to the last word only. The final test runs both over a spread of numbers and
 * requires that the codes produced equal the recorded set exactly, no more and no less.
 */
#include <gtest/gtest.h>

#include <set>

#include "speech/tllenum.h"

using tllenum::numberToWords;
using tllenum::wordFileCodes;
using Codes = std::vector<std::string>;

// A whole thousand or million ends in a trailing blank, as in "mil ". The minimum is written as
// -2147483647 - 1 because the literal 2147483648 does not fit in int.
TEST(NumberToWords, Table) {
    struct Case {
        int32_t n;
        const char* words;
    };
    const Case cases[] = {
        {0, "zero"},
        {1, "um"},
        {10, "dez"},
        {17, "dezessete"},
        {21, "vinte e um"},
        {99, "noventa e nove"},
        {100, "cem"},
        {101, "cento e um"},
        {120, "cento e vinte"},
        {200, "duzentos"},
        {999, "novecentos e noventa e nove"},
        {1000, "mil "},
        {1001, "mil e um"},
        {1100, "mil e cem"},
        {1120, "mil e cento e vinte"},
        {2500, "dois mil e quinhentos"},
        {2520, "dois mil e quinhentos e vinte"},
        {21000, "vinte e um mil "},
        {100000, "cem mil "},
        {101000, "cento e um mil "},
        {123456, "cento e vinte e tres mil e quatrocentos e cinquenta e seis"},
        {1000000, "um milh\xE3o "},
        {1000001, "um milh\xE3o e um"},
        {1100000, "um milh\xE3o e cem mil "},
        {2000500,
         "dois milh\xF5"
         "es e quinhentos"},
        {1000000000, "um bilh\xE3o "},
        {2147483647,
         "dois bilh\xF5"
         "es cento e quarenta e sete milh\xF5"
         "es quatrocentos e oitenta "
         "e tres mil e seiscentos e quarenta e sete"},
        {-5, "menos cinco"},
        {-2147483647 - 1,
         "menos dois bilh\xF5"
         "es cento e quarenta e sete milh\xF5"
         "es "
         "quatrocentos e oitenta e tres mil e seiscentos e quarenta e oito"},
    };
    // Streaming c.n names the failing number in the report.
    for (const Case& c : cases) EXPECT_EQ(numberToWords(c.n), c.words) << c.n;
}

// Blank runs are skipped, so "  mil  " gives one code and the empty phrase gives none. Codes are
// at most eight characters long, so "dezessete" becomes "_dezeset".
TEST(NumberWordCodes, ChangesAndTheFeminineLastWord) {
    struct Case {
        const char* words;
        bool feminine;
        Codes codes;
    };
    const Case cases[] = {
        {"vinte e um", true, {"_vinte", "_e", "_uma"}},
        {"vinte e um", false, {"_vinte", "_e", "_um"}},
        {"vinte e dois", true, {"_vinte", "_e", "_duas"}},
        {"um mil", true, {"_um", "_mil"}},  // only the last word turns feminine
        {"dezessete", false, {"_dezeset"}},
        {"dezesseis", false, {"_dezesse"}},
        {"quatorze quatrocentos cinquenta", false, {"_quatorz", "_quatroc", "_cinquen"}},
        {"um milh\xE3o e dois milh\xF5"
         "es ",
         false,
         {"_um", "_milhao", "_e", "_dois", "_milhoes"}},
        {"tres trilh\xE3o trilh\xF5"
         "es bilh\xF5"
         "es",
         false,
         {"_tres", "_trilhao", "_trilhoe", "_bilhoes"}},
        {"  mil  ", false, {"_mil"}},
        {"", true, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(wordFileCodes(c.words, c.feminine), c.codes) << c.words;
}

// Every word the number tables can produce has one of the recorded word codes.
TEST(NumberWordCodes, EveryNumberWordHasARecordedCode) {
    const std::set<std::string> recorded = {
        "_zero",    "_um",      "_uma",     "_dois",    "_duas",    "_tres",    "_quatro",
        "_cinco",   "_seis",    "_sete",    "_oito",    "_nove",    "_dez",     "_onze",
        "_doze",    "_treze",   "_quatorz", "_quinze",  "_dezesse", "_dezeset", "_dezoito",
        "_dezenov", "_vinte",   "_trinta",  "_quarent", "_cinquen", "_sessent", "_setenta",
        "_oitenta", "_noventa", "_cem",     "_cento",   "_duzento", "_trezent", "_quatroc",
        "_quinhen", "_seiscen", "_setecen", "_oitocen", "_novecen", "_e",       "_mil",
        "_milhao",  "_milhoes", "_bilhao",  "_bilhoes"};  // 32-bit numbers never reach trillions
    std::set<std::string> used;
    // Even numbers are tried feminine, so 2 reaches "_duas" and 1 stays "_um".
    for (int32_t n : {0, 1, 2, 1000000, 2000000, 1000000000, 2000000000})
        for (const std::string& c : wordFileCodes(numberToWords(n), n % 2 == 0)) used.insert(c);
    // n * 1001 repeats the group, for example 123 becomes 123123. Every word from 0 to 999 is
    // therefore produced both before "mil" and at the end, in both genders, and 999 * 1001 =
    // 999999 still fits in int32_t.
    for (int32_t n = 0; n < 1000; ++n)
        for (bool fem : {false, true})
            for (const std::string& c : wordFileCodes(numberToWords(n * 1001), fem)) used.insert(c);
    // Comparing whole sets fails on a produced code that has no recording as well as on a
    // recording never produced.
    EXPECT_EQ(used, recorded);
}
