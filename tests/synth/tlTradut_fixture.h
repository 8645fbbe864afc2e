// A tiny diphone database, letter folder and TELUVA.INI made by the test, and the synthesizer's
// output captured image by image instead of played.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tradut_test {

// A stretch of equal samples in the captured output.
struct Piece {
    int value;
    size_t count;
    bool operator==(const Piece&) const = default;
    friend void PrintTo(const Piece& p, std::ostream* os) {
        *os << "{" << p.value << ", " << p.count << "}";
    }
};

class TradutTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Each diphone is filled with its own sample value, so the output shows which one played.
    void addDiphone(const std::string& name, int value, size_t length = 1000);
    void writeDatabase(const std::string& setName = "DIFONES2");
    void writeLetter(int code, int value, size_t length, size_t junkBefore = 0);
    void writeIni(const std::string& letters, const std::string& diphones);
    // Writes everything and starts the synthesizer; its start code.
    int start();
    void speak(const std::string& phonemes, bool withoutPunctuationPauses = false);

    std::vector<Piece> runs() const;
    // Runs with the silence of word pauses left in, but a noise burst folded to {-1, 300}.
    std::vector<std::vector<uint8_t>> images;
    std::vector<uint8_t> heard() const;

    std::filesystem::path root, letters, diphones, windows;
    std::map<std::string, std::vector<uint8_t>> base;
};

}  // namespace tradut_test
