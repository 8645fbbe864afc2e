// Reading ranges: an engine gets whole rows, a key stops the built-in reading between words, and
// the screen goes to the clipboard as it is.
#include <SDL.h>

#include "review_fixture.h"

namespace review_test {
namespace {

std::string padded(const std::string& text, size_t width) {
    return text + std::string(width - text.size(), ' ');
}

TEST_F(ReviewTest, FromHereToTheEndWithAnEngineReadsWholeRows) {
    engine = true;
    put(1, 3, "abc def");
    put(1, 4, "ghi");
    Heard expected = {"say:" + padded("def", 76), "click", "say:" + padded("ghi", 80), "click"};
    for (int r = 5; r <= 12; ++r) {
        expected.push_back("say:" + std::string(80, ' '));
        expected.push_back("click");
    }
    EXPECT_EQ(run(5, 3, "ft"), expected);
    EXPECT_EQ(row(), 12);
    EXPECT_EQ(column(), 1);
}

TEST_F(ReviewTest, WithAnEngineAWaitingKeyIsNotReadOverByF1) {
    engine = true;
    put(1, 3, "abc def");
    TlCrt::gotoXY(1, 3);
    key_feeder::KeyFeeder feeder;
    // F1 and End arrive together: the word is skipped, End is the next command.
    feeder.then([] {
        TlCrt::testing::pressKey(SDL_SCANCODE_F1);
        TlCrt::testing::pressKey(SDL_SCANCODE_END);
    });
    feeder.add("Esc");
    review::screenReview();
    EXPECT_EQ(heard, (Heard{"beep", "beep", "beep"}));
    EXPECT_EQ(column(), 8);
}

TEST_F(ReviewTest, AKeyStopsTheBuiltInReadingBetweenWords) {
    put(1, 1, "um dois");
    put(1, 2, "tres");
    review::Voice v = recordingVoice();
    v.speakText = [](const std::string& t) {
        heard.push_back("say:" + t);
        TlCrt::testing::pressKey(SDL_SCANCODE_HOME);  // the user, while "um" is said
    };
    review::setVoice(v);
    EXPECT_EQ(run(1, 1, "tt"), (Heard{"say:um"}));
    // Home, the key that stopped the reading, is then a command of its own.
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(column(), 1);
}

TEST_F(ReviewTest, CtrlCCopiesEveryRowWithLineEnds) {
    put(1, 1, "primeira");
    put(75, 12, "\xFA" "ltima");  // "última", ending in column 80
    EXPECT_EQ(run(1, 1, "^c"), Heard{});
    char* text = SDL_GetClipboardText();
    std::string got = text ? text : "";
    SDL_free(text);
    std::string expected;
    for (int r = 1; r <= 12; ++r) {
        std::string line = r == 1 ? padded("primeira", 80) : std::string(80, ' ');
        if (r == 12) line = std::string(74, ' ') + "\xC3\xBAltima";
        expected += line + "\r\n";
    }
    EXPECT_EQ(got, expected);
}

TEST_F(ReviewTest, FieldsEndWhereTheColourChanges) {
    TlCrt::gotoXY(1, 2);
    TlCrt::setTextColor(15);
    TlCrt::setBackColor(1);
    TlCrt::writeChars("abc");
    TlCrt::setTextColor(7);
    TlCrt::setBackColor(0);
    TlCrt::writeChars(" def");
    EXPECT_EQ(run(2, 2, "tc Tab"), (Heard{"say:abc", "click", "click"}));
    EXPECT_EQ(column(), 5);
}

}  // namespace
}  // namespace review_test
