// The steps of a spoken date and time of day.
#include "speech/tlhora.h"
#include "speech/tllenum.h"

namespace tlHora {
namespace {

const char* const dayNames[7] = {"Domingo", "Segunda", "Terca", "Quarta",
                                 "Quinta",  "Sexta",   "Sabado"};
const char* const monthNames[12] = {"Janeiro",  "Fevereiro", "Marco",    "Abril",
                                    "Maio",     "Junho",     "Julho",    "Agosto",
                                    "Setembro", "Outubro",   "Novembro", "Dezembro"};

Spoken say(const std::string& code) {
    return {Spoken::message, code};
}
Spoken count(int n, bool feminine = false) {
    return {Spoken::number, tllenum::numberToWords(n), feminine};
}

}  // namespace

int dayOfWeek(uint16_t day, uint16_t month, uint16_t year) {
    static const int shift[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = month < 3 ? year - 1 : year;
    int m = month >= 1 && month <= 12 ? month : 1;
    return (y + y / 4 - y / 100 + y / 400 + shift[m - 1] + day) % 7;
}

std::vector<Spoken> dateSteps(uint16_t day, uint16_t month, uint16_t year) {
    std::vector<Spoken> steps;
    // Callers pass the system date; a month out of range only loses its words.
    bool validMonth = month >= 1 && month <= 12;
    if (validMonth) steps.push_back(say("_" + std::string(dayNames[dayOfWeek(day, month, year)])));
    steps.push_back(day == 1 ? say("_primeir") : count(day));
    steps.push_back(say("_de"));
    if (validMonth) steps.push_back(say("_" + std::string(monthNames[month - 1]).substr(0, 7)));
    steps.push_back(say("_de"));
    if (year < 2000 || year > 2099) {
        // The whole year in words: "mil e novecentos e noventa e nove", "dois mil e cem".
        steps.push_back(count(year));
        return steps;
    }
    steps.push_back(count(2000));
    if (year > 2000) steps.push_back(say("_e"));
    if (year % 100 != 0) steps.push_back(count(year % 100));
    return steps;
}

std::vector<Spoken> timeSteps(uint16_t hour, uint16_t minute) {
    std::vector<Spoken> steps = {count(hour, true), say(hour < 2 ? "_hora" : "_horas")};
    if (minute != 0) {
        steps.push_back(count(minute));
        steps.push_back(say(minute < 2 ? "_minuto" : "_minutos"));
    }
    return steps;
}

}  // namespace tlHora
