// For the reading-aloud tests: speech started on the real voice data, except that every
// recorded word and letter the tests listen for is a steady tone of a value of its own, so the
// captured sound tells which files were played, in order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing.h"
#include "console/tlcrt.h"
#include "engines/tlsapi_testing.h"
#include "settings_fixture.h"
#include "speech/messages_testing.h"
#include "speech/read_aloud_testing.h"
#include "speech/settings_testing.h"
#include "speech/tlwin.h"
#include "support/pipe_capture.h"
#include "synth/tlwav_testing.h"

namespace read_aloud_test {

inline const char* const kWordCodes[] = {
    "_zero",    "_um",      "_uma",     "_dois",    "_duas",    "_tres",    "_quatro",
    "_cinco",   "_seis",    "_sete",    "_oito",    "_nove",    "_dez",     "_onze",
    "_doze",    "_treze",   "_quatorz", "_quinze",  "_dezesse", "_dezeset", "_dezoito",
    "_dezenov", "_vinte",   "_trinta",  "_quarent", "_cinquen", "_sessent", "_setenta",
    "_oitenta", "_noventa", "_cem",     "_cento",   "_duzento", "_trezent", "_quatroc",
    "_quinhen", "_seiscen", "_setecen", "_oitocen", "_novecen", "_e",       "_mil",
    "_MENOS",   "_Segunda", "_Quarta",  "_primeir", "_de",      "_Janeiro", "_Marco",
    "_hora",    "_horas",   "_minuto",  "_minutos", "_milhao",  "_milhoes", "_virgula", "_real",
    "_reais",   "_centavo", "_centavs", "_por",
};
// With the typographic signs: en and em dash, ellipsis, curly quotes, degree, ordinal.
inline const char kLetters[] = "!,-.:;()/0123456789Ww'%"
                               "\x96\x97\x85\x93\x94\x91\x92\xB0\xBA";

// The file code of a recorded letter.
inline std::string letter(char c) {
    return "_" + std::to_string(static_cast<uint8_t>(c));
}

class Spoken : public settings_test::IniFolders {
protected:
    static constexpr size_t kToneSamples = 300;

    void SetUp() override {
        IniFolders::SetUp();
        TlCrt::testing::reset();
        tlwav::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        tlwin::testing::resetSpeech();
        makeTones();
        windowsIni(configuration());
        TlCrt::openConsole();
        beforeStart();
        tlwin::startSpeech(0, (root() / "msg").string());
        tlwin::testing::recordPauses(true);
    }
    void TearDown() override {
        tlwin::testing::recordPauses(false);
        tlwin::testing::resetSpeech();
        tlwav::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        TlCrt::testing::reset();
        IniFolders::TearDown();
    }

    // The built configuration with the letters folder pointed at the tones.
    std::string configuration() const {
        std::ifstream in(SONATECA_BINARY_DIR "/share/teluva/TELUVA.INI");
        std::ostringstream out;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("DIRLETRAS=", 0) == 0) line = "DIRLETRAS=" + (root() / "letters").string();
            edit(line);
            out << line << "\n";
        }
        return out.str();
    }
    // A test may change lines of the configuration, and prepare what speech starts with.
    virtual void edit(std::string&) const {}
    virtual void beforeStart() {}

    // What was heard since `from`: tone codes, and "~" for other sound (see pipe_capture.h).
    std::vector<std::string> heard(size_t from = 0) const {
        return sound_test::heard(capture.bytes(), names_, from);
    }
    std::vector<std::string> heardCollapsed(size_t from = 0) const {
        return sound_test::collapsed(heard(from));
    }
    size_t mark() const { return capture.bytes().size(); }
    // Each case's text read aloud: the files heard (collapsed) and the pauses taken.
    template <typename Cases>
    void expectReadAs(const Cases& cases) {
        for (const auto& c : cases) {
            tlwin::testing::recordPauses(true);
            const size_t from = mark();
            tlwin::speakText(c.text);
            EXPECT_EQ(heardCollapsed(from), c.heard) << c.text;
            EXPECT_EQ(tlwin::testing::pausesTaken(), c.pauses) << c.text;
        }
    }

    mutable sound_test::PipeCapture capture;

private:
    void tone(const std::string& code, uint8_t value) {
        const sound_test::Bytes samples = sound_test::tone8(kToneSamples, value, 1);
        sound_test::writeFile((root() / "letters" / (code + ".wav")).string(),
                              sound_test::waveImage(samples, 11025));
        names_[value] = code;
    }
    void makeTones() {
        std::filesystem::create_directory(root() / "letters");
        std::filesystem::create_directory(root() / "msg");
        uint8_t value = 1;  // below the click's values
        for (const char* code : kWordCodes) tone(code, value++);
        for (const char* c = kLetters; *c; ++c) tone(letter(*c), value++);
    }
    std::map<uint8_t, std::string> names_;
};

}  // namespace read_aloud_test
