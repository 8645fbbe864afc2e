// Reading any text aloud: numbers, phrases and signs on the built-in voice, or the whole text
// handed to the external engine.
#include <algorithm>
#include <memory>
#include <string>

#include "console/tlcrt.h"
#include "engines/tlsapi.h"
#include "speech/tllenum.h"
#include "speech/tlwin.h"
#include "speech/builtin_voice.h"
#include "speech/read_aloud_testing.h"
#include "speech/written_numbers.h"

namespace tlwin {
namespace {

// Digit runs this long or longer are spelled, not read as a number.
constexpr size_t kSpelledDigits = 7;

bool isDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}
// The letters of the upper half: the accented ones and the few of 0x80 to 0x9F (Š, Œ, Ž, š, œ,
// ž, Ÿ, ƒ). Dashes, curly quotes, the ellipsis, degrees and ordinals are signs, read by name.
bool isUpperHalfLetter(uint8_t c) {
    if (c >= 0xC0) return c != 0xD7 && c != 0xF7;
    return c == 0x83 || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C ||
           c == 0x9E || c == 0x9F;
}
bool isLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isUpperHalfLetter(c);
}
constexpr uint8_t kNoBreakSpace = 0xA0, kRightQuote = 0x92, kEnDash = 0x96, kEmDash = 0x97,
                  kEllipsis = 0x85, kSoftHyphen = 0xAD;
bool isPhraseChar(uint8_t c) {
    return c == ' ' || c == kNoBreakSpace || c == kSoftHyphen || isLetter(c);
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

// "1.234.567", "2,5", "R$ 10,50", "50%": read as said; true when the rest began with one.
bool readWrittenNumber(Reading& r) {
    if (r.pos >= r.text.size()) return false;
    std::string words;
    const size_t n = written::writtenNumberAt(r.text, r.pos, words);
    if (n == 0) return false;
    r.pos += n;
    if (!words.empty()) tllenum::speakNumberWords(words, false);
    return true;
}

void readNumber(Reading& r) {
    std::string run = takeRun(r, [](uint8_t c) { return isDigit(c) || c == '-'; });
    if (run.find('-') != std::string::npos || run.size() >= kSpelledDigits) {
        spellText(run);
        return;
    }
    tllenum::speakNumberWords(tllenum::numberToWords(std::stoi(run)), false);
}

// "d'água": the apostrophe of an elided "de" joins the two words, as the rules expect.
bool elisionFollows(const std::string& run, const Reading& r) {
    const size_t n = run.size();
    const bool lonelyD = n >= 1 && (run[n - 1] == 'd' || run[n - 1] == 'D') &&
                         (n == 1 || !isLetter(static_cast<uint8_t>(run[n - 2])));
    const uint8_t mark = r.at(0);
    return lonelyD && (mark == '\'' || mark == kRightQuote) && isLetter(r.at(1));
}

std::string takePhrase(Reading& r) {
    std::string run = takeRun(r, isPhraseChar);
    while (elisionFollows(run, r)) {
        ++r.pos;
        run += '\'' + takeRun(r, isPhraseChar);
    }
    // "Preço R$ 10": the R belongs to the money that follows.
    const size_t n = run.size();
    if (n >= 1 && run[n - 1] == 'R' && (n == 1 || run[n - 2] == ' ') &&
        written::moneyFollows(r.text, r.pos - 1)) {
        run.pop_back();
        --r.pos;
    }
    std::string plain;
    for (char ch : run) {
        if (static_cast<uint8_t>(ch) == kSoftHyphen) continue;  // only marks where a line may break
        plain += static_cast<uint8_t>(ch) == kNoBreakSpace ? ' ' : ch;
    }
    return plain;
}

void readPhrase(Reading& r) {
    std::string run = takePhrase(r);
    if (upperCaseText(run) == "WWW") {
        spellText(run);
    } else if (!run.empty()) {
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
        case ',': case '-': case kEnDash: case kEmDash:
            if (blankNext) pauseUnlessKey(commaPause);
            break;
        case '.': case kEllipsis:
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
    } else if (c == '(' || c == ')' || c == ',' || c == '.' || c == ':' || c == ';' ||
               c == kEllipsis || ((c == kEnDash || c == kEmDash) && r.at(1) == ' ')) {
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
        if (readWrittenNumber(r)) continue;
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
    if (TlCrt::keyPressed() || TlCrt::silenced()) return;
    tlsapi::engineSpeak(text);
    utterancePending = true;
}

// The text is kept once, shared by the reading and the key that says it again.
void speakKept(const std::shared_ptr<const std::string>& text) {
    if (externalEngineActive) speakExternal(*text);
    else speakBuiltIn(*text);
    rememberSaying([text] { speakKept(text); });
}

}  // namespace

void speakText(const std::string& text) {
    speakKept(std::make_shared<const std::string>(text));
}

void speakText(std::string&& text) {
    speakKept(std::make_shared<const std::string>(std::move(text)));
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
    // Once a key waits every later step would be skipped too: the pause ends there.
    for (int32_t step = 0; step < ms / 50 && !TlCrt::keyPressed(); ++step) {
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
