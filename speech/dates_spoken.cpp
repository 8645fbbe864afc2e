// Speaking the date and the time of day.
#include "console/tlcrt.h"
#include "speech/tlhora.h"
#include "speech/tlhora_testing.h"
#include "speech/tllenum.h"
#include "speech/tlwin.h"

namespace tlHora {
namespace {

// The clock that speakToday and speakNow read: TlCrt's date and time by default, the casts picking
// the overloads that take no argument. testing::reset restores them and testing::setClock replaces
// them.
struct HoraState {
    testing::DateSource date = static_cast<TlCrt::Date (*)()>(TlCrt::getDate);
    testing::TimeSource time = static_cast<TlCrt::Time (*)()>(TlCrt::getTime);
};
HoraState state;

// Message steps are played by their code; number steps already hold words and are spoken in
// feminine forms when the step asks for them.
void speak(const std::vector<Spoken>& steps) {
    for (const Spoken& s : steps) {
        if (s.kind == Spoken::message)
            tlwin::playMessage(s.text);
        else
            tllenum::speakNumberWords(s.text, s.feminine);
    }
}

}  // namespace

void speakDate(uint16_t day, uint16_t month, uint16_t year) {
    speak(dateSteps(day, month, year));
}

void speakTime(uint16_t hour, uint16_t minute) {
    speak(timeSteps(hour, minute));
}

void speakToday() {
    TlCrt::Date today = state.date();
    speakDate(today.day, today.month, today.year);
}

void speakNow() {
    TlCrt::Time now = state.time();
    speakTime(now.hour, now.minute);
}

void speakDuration(uint32_t seconds) {
    speak(durationSteps(seconds));
    // Only a duration hands rememberSaying a way to say itself again, with the same seconds
    // captured.
    tlwin::rememberSaying([seconds] { speakDuration(seconds); });
}

namespace testing {
void reset() {
    state = HoraState{};
}
void setClock(DateSource date, TimeSource time) {
    state.date = date;
    state.time = time;
}
}  // namespace testing

}  // namespace tlHora
