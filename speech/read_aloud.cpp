// Reading any text aloud: numbers, phrases and signs on the built-in voice, or the whole text
// handed to the external engine.
#include <algorithm>
#include <string>

#include "console/tlcrt.h"
#include "engines/tlsapi.h"
#include "speech/tllenum.h"
#include "speech/tlwin.h"
#include "speech/builtin_voice.h"
#include "speech/read_aloud_testing.h"

namespace tlwin {
namespace {

// Digit runs this long or longer are spelled, not read as a number.
constexpr size_t kSpelledDigits = 7;

bool isDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}
bool isLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}
bool isPhraseChar(uint8_t c) {
    return c == ' ' || isLetter(c);
}

struct ReadAloudState {
    bool recordPauses = false;
    std::vector<testing::PauseTaken> pauses;
};
ReadAloudState state;

void waitSpeech() {
    while (speechBusy()) TlCrt::waitMessage();
}

// The text being read and how far the reading has got. The reading walks the caller's text
// without copying or shortening it, so a long text costs its length once; past its end there
// is one blank, as if the text ended with it.
struct Reading {
    const std::string& text;
    size_t pos = 0;
    uint8_t lastOther = ' ';
    int repeats = 0;

    // The byte i places ahead: the final blank, then 0.
    uint8_t at(size_t i) const {
        i += pos;
        if (i < text.size()) return static_cast<uint8_t>(text[i]);
        return i == text.size() ? ' ' : 0;
    }
    bool done() const { return pos > text.size(); }
    // The next n bytes (the final blank included), then steps over them.
    std::string take(size_t n) {
        const size_t real = std::min(n, text.size() - std::min(pos, text.size()));
        std::string run = text.substr(std::min(pos, text.size()), real);
        if (real < n) run += ' ';
        pos += n;
        return run;
    }
};

// Takes the longest run at the front of the rest whose bytes all pass the test.
template <typename Test>
std::string takeRun(Reading& r, Test test) {
    const size_t left = r.text.size() + 1 - r.pos;
    size_t n = 0;
    while (n < left && test(r.at(n))) ++n;
    return r.take(n);
}

void readNumber(Reading& r) {
    std::string run = takeRun(r, [](uint8_t c) { return isDigit(c) || c == '-'; });
    if (run.find('-') != std::string::npos || run.size() >= kSpelledDigits) {
        spellText(run);
        return;
    }
    tllenum::speakNumberWords(tllenum::numberToWords(std::stoi(run)), false);
}

void readPhrase(Reading& r) {
    std::string run = takeRun(r, isPhraseChar);
    if (upperCaseText(run) == "WWW") {
        spellText(run);
    } else {
        speakPhrase(run);
    }
    // A hyphen joining two words is not read.
    if (r.at(0) == '-' && isLetter(r.at(1))) ++r.pos;
}

// The mark at the front of the rest is read, then paused after as its kind asks.
void readPunctuation(const Reading& r) {
    if (TlCrt::keyPressed()) return;
    waitSpeech();
    const uint8_t mark = r.at(0);
    speakChar(mark);
    const bool blankNext = r.at(1) == ' ';
    switch (mark) {
        case '(': case ')': case ':': case ';':
            pauseUnlessKey(colonPause);
            break;
        case ',': case '-':
            if (blankNext) pauseUnlessKey(commaPause);
            break;
        case '.':
            if (blankNext) pauseUnlessKey(periodPause);
            break;
        default:
            break;
    }
}

void readOther(Reading& r) {
    uint8_t c = r.at(0);
    // Long runs of one sign: the first four are read, the rest click.
    if (c == r.lastOther) {
        if (++r.repeats > 3) {
            clickSound();
            c = ' ';
        }
    } else {
        r.repeats = 0;
        r.lastOther = c;
    }
    if (r.at(0) == '-') {
        const uint8_t d = r.at(1);
        if (d == ' ' || d == '-') readPunctuation(r);
        else if (isDigit(d)) playMessage("_MENOS");
        else speakChar('-');
    } else if (r.at(0) == ':' && r.at(1) == '/' && r.at(2) == '/') {
        spellText(std::string(1, ':'));
    } else if (c == '(' || c == ')' || c == ',' || c == '.' || c == ':' || c == ';') {
        readPunctuation(r);
    } else if (c != ' ' && c != '\t') {
        if (!TlCrt::keyPressed()) speakChar(c);
    }
    ++r.pos;
}

void speakBuiltIn(const std::string& text) {
    Reading r{text};
    speechInterrupted = false;
    while (!speechInterrupted && !r.done()) {
        if (TlCrt::keyPressed()) {
            stopSpeech();
            return;
        }
        while (r.at(0) == '0') {
            playMessage("_zero");
            ++r.pos;
        }
        const uint8_t c = r.at(0);
        if (isDigit(c)) readNumber(r);
        else if (isPhraseChar(c)) readPhrase(r);
        else readOther(r);
    }
}

void speakExternal(const std::string& text) {
    waitSpeech();
    if (TlCrt::keyPressed()) return;
    tlsapi::engineSpeak(text);
    utterancePending = true;
}

}  // namespace

void speakText(const std::string& text) {
    if (externalEngineActive) speakExternal(text);
    else speakBuiltIn(text);
}

void writeSpoken(const std::string& text) {
    TlCrt::write(text);
    TlCrt::flush();
    speakText(text);
}

void writeLnSpoken(const std::string& text) {
    writeSpoken(text);
    TlCrt::writeLn();
}

void writeNumberSpoken(int32_t n) {
    writeSpoken(std::to_string(n));
}

void pauseUnlessKey(int32_t ms) {
    int32_t waited = 0;
    for (int32_t step = 0; step < ms / 50; ++step) {
        if (TlCrt::keyPressed()) continue;
        TlCrt::delay(50);
        ++waited;
    }
    if (state.recordPauses) state.pauses.push_back({ms, waited});
}

std::string upperCaseText(const std::string& text) {
    std::string out = text;
    for (char& ch : out) {
        const uint8_t c = static_cast<uint8_t>(ch);
        if ((c >= 'a' && c <= 'z') || c >= 0xE0) ch = static_cast<char>(c - 0x20);
    }
    return out;
}

namespace testing {

void recordPauses(bool on) {
    state.recordPauses = on;
    state.pauses.clear();
}

const std::vector<PauseTaken>& pausesTaken() {
    return state.pauses;
}

}  // namespace testing
}  // namespace tlwin
