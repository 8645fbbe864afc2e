// Speaking number words, dates and times from the recorded words.
#include "console/tlcrt.h"
#include "speech/tlhora.h"
#include "speech/tllenum.h"
#include "speech/tlwin.h"

namespace tllenum {

// Each word becomes the path of its recording in the common letter folder. joinWordFiles hands
// back runs of joined samples with room for a header in front. Each run gets an 11025 Hz, 8-bit
// mono header before it is played.
void speakNumberWords(const std::string& words, bool feminine) {
    std::vector<std::string> files;
    for (const std::string& code : wordFileCodes(words, feminine))
        files.push_back(tlwin::letterFolder + code + ".wav");
    joinWordFiles(files, [](uint8_t* image, uint32_t samples) {
        tlwin::makeWaveHeader(image, samples, 11025, 8, 1);
        tlwin::playSoundImage(image, tlwin::kWaveHeaderSize + samples);
    });
}

}  // namespace tllenum

namespace tlHora {
namespace {

// Steps are said in the order given. Messages are played by name, and number words go through
// speakNumberWords with their gender.
void say(const std::vector<Spoken>& steps) {
    for (const Spoken& step : steps) {
        if (step.kind == Spoken::message) tlwin::playMessage(step.text);
        else tllenum::speakNumberWords(step.text, step.feminine);
    }
}

}  // namespace

void speakDate(uint16_t day, uint16_t month, uint16_t year) {
    say(dateSteps(day, month, year));
}

void speakTime(uint16_t hour, uint16_t minute) {
    say(timeSteps(hour, minute));
}

void speakToday() {
    const TlCrt::Date d = TlCrt::getDate();
    speakDate(d.day, d.month, d.year);
}

void speakNow() {
    const TlCrt::Time t = TlCrt::getTime();
    speakTime(t.hour, t.minute);
}

}  // namespace tlHora
