// A 12-row console filled by the test, a review voice that writes down what it is asked to say,
// and keys fed one at a time.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/review.h"
#include "console/review_testing.h"
#include "console/testing.h"
#include "console/tlcrt.h"
#include "support/key_feeder.h"

namespace review_test {

// What the review said, in order: "say:text", "spell:text", "char:c", "msg:code", "click", "beep".
inline std::vector<std::string> heard;
inline bool engine = false;

inline review::Voice recordingVoice() {
    review::Voice v;
    v.speakText = [](const std::string& t) { heard.push_back("say:" + t); };
    v.spellText = [](const std::string& t) { heard.push_back("spell:" + t); };
    v.speakChar = [](uint8_t c) { heard.push_back(std::string("char:") + static_cast<char>(c)); };
    v.playMessage = [](const std::string& m) { heard.push_back("msg:" + m); };
    v.clickSound = [] { heard.push_back("click"); };
    v.beepSound = [] {
        heard.push_back("beep");
        while (TlCrt::keyPressed()) TlCrt::readKey();
    };
    v.speechBusy = [] { return false; };
    v.externalEngineActive = [] { return engine; };
    return v;
}

class ReviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/review-test-XXXXXX";
        dir_ = mkdtemp(tmpl);
        setenv("TELUVA_WINDIR", dir_.c_str(), 1);
        std::ofstream(dir_ + "/TELUVA.INI") << "[VIDEO]\nFONTE=DejaVu Sans Mono\n";
        TlCrt::testing::reset();
        review::testing::reset();
        heard.clear();
        engine = false;
        TlCrt::screenRows = 12;
        TlCrt::checkBreak = false;
        TlCrt::clearScreen();
        review::setVoice(recordingVoice());
    }
    void TearDown() override {
        review::testing::reset();
        TlCrt::testing::reset();
        std::filesystem::remove_all(dir_);
    }
    void put(int column, int row, const std::string& text) {
        TlCrt::gotoXY(column, row);
        TlCrt::writeChars(text);
    }
    // Runs the review from (column, row) with these keys (Esc is added), and returns what was
    // heard between the entry beep and the two leaving beeps.
    std::vector<std::string> run(int column, int row, const std::string& keys) {
        TlCrt::gotoXY(column, row);
        key_feeder::KeyFeeder feeder(keys + " Esc");
        review::screenReview();
        EXPECT_FALSE(feeder.ranOut()) << keys;
        EXPECT_EQ(TlCrt::whereX(), column);
        EXPECT_EQ(TlCrt::whereY(), row);
        EXPECT_GE(heard.size(), 3u);
        if (heard.size() < 3) return {};
        EXPECT_EQ(heard.front(), "beep");
        EXPECT_EQ(heard[heard.size() - 1], "beep");
        EXPECT_EQ(heard[heard.size() - 2], "beep");
        return std::vector<std::string>(heard.begin() + 1, heard.end() - 2);
    }
    static int row() { return review::testing::row(); }
    static int column() { return review::testing::column(); }

    std::string dir_;
};

using Heard = std::vector<std::string>;

}  // namespace review_test
