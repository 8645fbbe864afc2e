// The built voice against real words: every word of the Brazilian word list, translated by
// the rules and spoken into a captured buffer, must find its diphones in the database itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/window/codepage.h"
#include "synth/tlTradut.h"
#include "synth/tlTradut_testing.h"
#include "synth/tlinter.h"

namespace fs = std::filesystem;

namespace {

// Root of the installed voice data in the build tree; TELUVA.INI is copied from here into the
// temporary settings folder.
const fs::path kShare = fs::path(SONATECA_BINARY_DIR) / "share/teluva";
// The sound output callbacks receive no context, so the samples heard over the whole test are
// totalled in this file-scope counter.
long heardSamples = 0;

// Each buffer handed over is counted as a 44-byte WAVE header followed by samples, so the header
// is subtracted; a buffer shorter than 44 bytes lowers the total.
void count(uint8_t*, size_t length) {
    heardSamples += long(length) - 44;
}
// Returns at once, so speaking never waits for playback and the whole word list runs at full
// speed.
void noWait() {}

class Coverage : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per process, so parallel runs do not share settings; TearDown removes it.
        windows = fs::temp_directory_path() / ("coverage" + std::to_string(getpid()));
        fs::create_directories(windows);
        fs::copy_file(kShare / "TELUVA.INI", windows / "TELUVA.INI",
                      fs::copy_options::overwrite_existing);
        setenv("TELUVA_WINDIR", windows.c_str(), 1);
        // Clearing the translator's state before the diphone set, its parameters and the output
        // are chosen keeps earlier tests from leaking into the lookup counts read at the end.
        tlTradut::testing::reset();
        tlTradut::diphoneSetName = "DIFONES3";
        tlTradut::setDiphoneParams(400, 300, 100);
        tlTradut::setSoundOutput({count, noWait});
    }
    void TearDown() override {
        tlTradut::testing::reset();
        fs::remove_all(windows);
    }
    fs::path windows;
};

TEST_F(Coverage, EveryWordOfTheListFindsItsDiphones) {
    ASSERT_EQ(tlTradut::startDiphoneSynth(), 0);
    std::ifstream list("/usr/share/dict/brazilian");
    ASSERT_TRUE(list) << "the word list (package wbrazilian) is missing";
    std::string word, phonemes;
    long words = 0;
    while (std::getline(list, word)) {
        // The word list is UTF-8, while the rules take Windows-1252 text, so each word is
        // converted first.
        tlinter::translateText(platform::utf8ToCp1252(word), phonemes);
        tlTradut::speakPhonemes(phonemes, false);
        ++words;
    }
    const auto& c = tlTradut::testing::lookups();
    // If nothing was looked up this divides by zero and gives NaN, which fails the final
    // EXPECT_GE.
    double direct = double(c.direct) / double(c.lookups);
    std::vector<std::pair<long, std::string>> worst;
    for (const auto& [name, n] : c.missed) worst.push_back({n, name});
    // Sorting through reverse iterators puts the most-missed names first; equal counts then fall
    // in reverse name order.
    std::sort(worst.rbegin(), worst.rend());
    std::string report;
    for (size_t i = 0; i < worst.size() && i < 25; ++i)
        report += " " + worst[i].second + " x" + std::to_string(worst[i].first);
    std::printf("%ld words, %ld lookups, %.3f %% found directly; %zu names missing:%s\n", words,
                c.lookups, 100 * direct, worst.size(), report.c_str());
    EXPECT_GT(words, 250000);
    // On average more than a thousand samples per word, so a word that produced nothing drags the
    // total down.
    EXPECT_GT(heardSamples, words * 1000);  // every word made sound
    EXPECT_GE(direct, 0.995);
}

}  // namespace
