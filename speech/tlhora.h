// tlHora: the date and the time of day, read with the number words and recorded words for the
// day of the week, the month and the units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tlHora {

// One step of a spoken date or time: a message code to play, or number words to speak.
struct Spoken {
    enum Kind { message, number } kind;
    std::string text;
    bool feminine = false;
    bool operator==(const Spoken&) const = default;
};

// 0 = Sunday ... 6 = Saturday, for a date of the Gregorian calendar.
int dayOfWeek(uint16_t day, uint16_t month, uint16_t year);

// Day of the week, day ("_primeir" for the first), "_de", month, "_de", year as "dois mil" and
// its last two digits: the years 2000 to 2099.
std::vector<Spoken> dateSteps(uint16_t day, uint16_t month, uint16_t year);
// The hour in feminine words and "_hora"/"_horas"; the minutes and "_minuto"/"_minutos" unless 0.
std::vector<Spoken> timeSteps(uint16_t hour, uint16_t minute);

// The same, spoken (recorded words from the common message folder, numbers from the letter folder).
void speakDate(uint16_t day, uint16_t month, uint16_t year);
void speakTime(uint16_t hour, uint16_t minute);
// Today's date and the time now (hour and minute) from the console's clock.
void speakToday();
void speakNow();

// A span of time: hours (feminine), minutes and seconds that are not 0, "_e" before the last
// part ("_segundo"/"_segunds" for the seconds); "zero segundos" for 0.
std::vector<Spoken> durationSteps(uint32_t seconds);
void speakDuration(uint32_t seconds);

}  // namespace tlHora
