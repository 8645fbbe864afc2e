// Reading any text aloud: numbers, phrases and signs on the built-in voice, or the whole text
// handed to the external engine.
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
uint8_t at(const std::string& s, size_t i) {
    return i < s.size() ? static_cast<uint8_t>(s[i]) : 0;
}

struct ReadAloudState {
    bool recordPauses = false;
    std::vector<testing::PauseTaken> pauses;
};
ReadAloudState state;

void waitSpeech() {
    while (speechBusy()) TlCrt::waitMessage();
}

// Takes the longest run at the front of text whose bytes all pass the test.
template <typename Test>
std::string takeRun(std::string& text, Test test) {
    size_t n = 0;
    while (n < text.size() && test(at(text, n))) ++n;
    std::string run = text.substr(0, n);
    text.erase(0, n);
    return run;
}

struct Reading {
    std::string copy;
    uint8_t lastOther = ' ';
    int repeats = 0;
};

void readNumber(std::string& copy) {
    std::string run = takeRun(copy, [](uint8_t c) { return isDigit(c) || c == '-'; });
    if (run.find('-') != std::string::npos || run.size() >= kSpelledDigits) {
        spellText(run);
        return;
    }
    tllenum::speakNumberWords(tllenum::numberToWords(std::stoi(run)), false);
}

void readPhrase(std::string& copy) {
    std::string run = takeRun(copy, isPhraseChar);
    if (upperCaseText(run) == "WWW") {
        spellText(run);
    } else {
        speakPhrase(run);
    }
    // A hyphen joining two words is not read.
    if (at(copy, 0) == '-' && isLetter(at(copy, 1))) copy.erase(0, 1);
}

// The mark at the front of the copy is read, then paused after as its kind asks.
void readPunctuation(const std::string& copy) {
    if (TlCrt::keyPressed()) return;
    waitSpeech();
    const uint8_t mark = at(copy, 0);
    speakChar(mark);
    const bool blankNext = at(copy, 1) == ' ';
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
    uint8_t c = at(r.copy, 0);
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
    if (at(r.copy, 0) == '-') {
        const uint8_t d = at(r.copy, 1);
        if (d == ' ' || d == '-') readPunctuation(r.copy);
        else if (isDigit(d)) playMessage("_MENOS");
        else speakChar('-');
    } else if (r.copy.compare(0, 3, "://") == 0) {
        spellText(r.copy.substr(0, 1));
    } else if (c == '(' || c == ')' || c == ',' || c == '.' || c == ':' || c == ';') {
        readPunctuation(r.copy);
    } else if (c != ' ' && c != '\t') {
        if (!TlCrt::keyPressed()) speakChar(c);
    }
    r.copy.erase(0, 1);
}

void speakBuiltIn(const std::string& text) {
    Reading r;
    r.copy = text + ' ';
    speechInterrupted = false;
    while (!speechInterrupted && !r.copy.empty()) {
        if (TlCrt::keyPressed()) {
            stopSpeech();
            return;
        }
        while (at(r.copy, 0) == '0') {
            playMessage("_zero");
            r.copy.erase(0, 1);
        }
        const uint8_t c = at(r.copy, 0);
        if (isDigit(c)) readNumber(r.copy);
        else if (isPhraseChar(c)) readPhrase(r.copy);
        else readOther(r);
    }
}

void speakExternal(const std::string& text) {
    waitSpeech();
    if (TlCrt::keyPressed() || TlCrt::silenced()) return;
    tlsapi::engineSpeak(text);
    utterancePending = true;
}

}  // namespace

void speakText(const std::string& text) {
    if (externalEngineActive) speakExternal(text);
    else speakBuiltIn(text);
    rememberSaying([text] { speakText(text); });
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
