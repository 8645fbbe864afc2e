// The console settings of TELUVA.INI.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "console/state.h"
#include "console_fixture.h"
#include "platform/waveout/tone.h"

namespace {
using namespace TlCrt::testing;

TEST_F(ConsoleTest, WithoutTeluvaIniTheDefaultsApply) {
    platform::Rect work{0, 0, 1024, 734};
    platform::overrideWorkArea(&work);
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    EXPECT_EQ(TlCrt::textAttr, 0x0F);
    EXPECT_TRUE(coloursAllowed());
    EXPECT_FALSE(lentoScroll());
    EXPECT_EQ(magnifierFactor(), 2);
    EXPECT_EQ(TlCrt::brailleMode(), 0);
    EXPECT_FALSE(openedMaximized());
    EXPECT_EQ(fontFace(), "Lucida Console");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(colourMap(i), i);
    EXPECT_TRUE(tonesPlayed().empty());
}

TEST_F(ConsoleTest, FontSizeDefaultsFollowTheWorkArea) {
    platform::Rect work{0, 0, 1024, 734};
    platform::overrideWorkArea(&work);
    writeIni("[VIDEO]\n");
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    EXPECT_EQ(fontWidthSetting(), 13);
    EXPECT_EQ(fontHeightSetting(), 28);
    platform::FontMetrics m = platform::fontMetrics(consoleFont());
    EXPECT_EQ(m.averageCharWidth, 13);
    EXPECT_EQ(m.height, 28);
    // The window is exactly the grid, or the screen where that is narrower.
    platform::Point c = platform::clientSize(TlCrt::consoleWindow);
    EXPECT_EQ(c.x, std::min(80 * 13, platform::screenSize().x));
    EXPECT_EQ(c.y, 4 * cellMetrics().height);
}

TEST_F(ConsoleTest, FontSizeDefaultsOnALargerWorkArea) {
    platform::Rect work{0, 0, 1280, 1000};
    platform::overrideWorkArea(&work);
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    EXPECT_EQ(fontWidthSetting(), 16);   // 1280 / 1024 * 13 = 16.25
    EXPECT_EQ(fontHeightSetting(), 38);  // 1000 / 734 * 28 = 38.1
}

TEST_F(ConsoleTest, LucidaConsoleFallsBackToAMonospaceFace) {
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    std::string file = platform::fontFile(consoleFont());
    EXPECT_NE(file.find("Mono"), std::string::npos) << file;
}

TEST_F(ConsoleTest, FontSizeFromTheSettings) {
    writeIni("[video]\nlarguraletra = 9\nalturaletra=18\nfonte=DejaVu Sans Mono\n");
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    platform::FontMetrics m = platform::fontMetrics(consoleFont());
    EXPECT_EQ(m.averageCharWidth, 9);
    EXPECT_EQ(m.height, 18);
}

// Numbers far out of range never overflow, and a character size no screen can show is kept to
// what lets the whole grid show in the work area: the window is always there.
TEST_F(ConsoleTest, NumbersOutOfRangeAreKeptToWhatTheScreenHolds) {
    platform::Rect work{0, 0, 1024, 734};
    platform::overrideWorkArea(&work);
    const struct {
        const char* width;
        const char* height;
        int fontWidth, fontHeight;
    } cases[] = {{"20000000", "100000000", 12, 61},
                 {"9", "3000", 9, 61},
                 {"300", "18", 12, 18},
                 {"0x7fffffff", "-5", 12, -5},
                 {"1", "2", 4, 8}};
    for (const auto& c : cases) {
        TlCrt::testing::reset();
        writeIni(
            std::string("[VIDEO]\nFONTE=DejaVu Sans Mono\nCORFUNDO=1000000000000\nCORLETRA=-7\n") +
            "LARGURALETRA=" + c.width + "\nALTURALETRA=" + c.height + "\n");
        TlCrt::screenRows = 12;
        TlCrt::clearScreen();
        EXPECT_EQ(fontWidthSetting(), c.fontWidth) << c.width;
        EXPECT_EQ(fontHeightSetting(), c.fontHeight) << c.height;
        // CORFUNDO * 16 + CORLETRA kept to a byte, as the byte arithmetic gives it.
        EXPECT_EQ(TlCrt::textAttr, 0xF9);
        ASSERT_NE(TlCrt::consoleWindow, nullptr) << c.height;
        platform::Point size = platform::clientSize(TlCrt::consoleWindow);
        EXPECT_GT(size.y, 0);
        EXPECT_LE(size.y, 734) << c.height;
    }
}

TEST_F(ConsoleTest, ColourMapWithBlanks) {
    writeIni("[VIDEO]\nTABCORES=0, 1, 2\n");
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(colourMap(i), i);
}

TEST_F(ConsoleTest, ColourMapOfTwoEntries) {
    writeIni("[VIDEO]\nTABCORES=15,14\n");
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    EXPECT_EQ(colourMap(0), 15);
    EXPECT_EQ(colourMap(1), 14);
    for (int i = 2; i < 16; ++i) EXPECT_EQ(colourMap(i), i);
    // White on black now paints as white on white.
    TlCrt::writeChars(" ");
    EXPECT_EQ(screenshot().at(1, 1), (platform::Rgb{255, 255, 255}));
}

TEST_F(ConsoleTest, ColourMapStopsAtAnEntryThatIsNotANumber) {
    writeIni("[VIDEO]\nTABCORES=3,4x,5,6\n");
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    EXPECT_EQ(colourMap(0), 3);
    EXPECT_EQ(colourMap(1), 4);
    EXPECT_EQ(colourMap(2), 2);
}

TEST_F(ConsoleTest, YellowOnBlue) {
    writeIni("[VIDEO]\nCORLETRA=14\nCORFUNDO=1\n");
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    EXPECT_EQ(TlCrt::textAttr, 0x1E);
    EXPECT_EQ(TlCrt::screenAttrAt(1, 1), 0x1E);
}

TEST_F(ConsoleTest, EmptyColourKeysKeepTheStartValues) {
    writeIni("[VIDEO]\nCORLETRA=\nCORFUNDO=\n");
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    EXPECT_EQ(TlCrt::textAttr, 0x07);
}

TEST_F(ConsoleTest, CornerOfTheScreen) {
    writeIni("[VIDEO]\nCANTOTELA=NAO\n");
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    EXPECT_TRUE(openedMaximized());
    TlCrt::testing::reset();
    writeIni("[VIDEO]\nCANTOTELA=SIM\n");
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    EXPECT_FALSE(openedMaximized());
}

TEST_F(ConsoleTest, MagnifierFactorIsTheFirstCharacterAndSeven) {
    writeIni("[VIDEO]\nAMPLIF=35\n");
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    EXPECT_EQ(magnifierFactor(), 3);
}

// The frequency at the start and at the end of the square waves found in raw 8-bit output:
// a period starts where the wave falls from its high to its low level.
std::pair<double, double> firstAndLastFrequency(const std::string& rawFile, int rate) {
    std::ifstream in(rawFile, std::ios::binary);
    std::vector<uint8_t> s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<size_t> starts;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] == 160 && s[i] == 96) starts.push_back(i);
    if (starts.size() < 130) return {0, 0};
    // The mean of the middle half of 60 period lengths: the joints where the looped image starts
    // again and the cut at the end do not count.
    auto frequency = [&](size_t from) {
        std::vector<size_t> lengths;
        for (size_t i = from; i < from + 60; ++i) lengths.push_back(starts[i + 1] - starts[i]);
        std::sort(lengths.begin(), lengths.end());
        double sum = 0;
        for (size_t i = 15; i < 45; ++i) sum += double(lengths[i]);
        return rate / (sum / 30.0);
    };
    return {frequency(0), frequency(starts.size() - 61)};
}

TEST_F(ConsoleTest, BrailleModeTwoSoundsEightHundredThenFourHundredHertz) {
    const char* raw = getenv("SDL_DISKAUDIOFILE");
    std::string file = dir_ + "/tones.raw";
    platform::closeSoundDevice();
    if (!raw) setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    writeIni("[BRAILLE]\nMODO=2\n");
    TlCrt::screenRows = 4;
    TlCrt::clearScreen();
    EXPECT_EQ(TlCrt::brailleMode(), 2);
    EXPECT_EQ(tonesPlayed(), (std::vector<int>{800, 400}));
    reset();  // closes nothing of the audio device, but stops the tone
    if (raw ||
        std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "") != "disk")
        GTEST_SKIP() << "the sound itself is checked with the disk audio driver only";
    platform::closeSoundDevice();
    auto [first, last] = firstAndLastFrequency(file, 11025);
    EXPECT_NEAR(first, 800, 20);
    EXPECT_NEAR(last, 400, 10);
}

TEST_F(ConsoleTest, TheToneImageIsASquareWave) {
    std::vector<uint8_t> image = TlCrt::detail::toneImage(800);
    ASSERT_GT(image.size(), 44u);
    EXPECT_EQ(0, std::memcmp(image.data(), "RIFF", 4));
    uint32_t dataSize = image[40] | image[41] << 8 | image[42] << 16 | uint32_t(image[43]) << 24;
    uint32_t riffSize = image[4] | image[5] << 8 | image[6] << 16 | uint32_t(image[7]) << 24;
    EXPECT_EQ(dataSize + 44, image.size());
    EXPECT_EQ(riffSize, dataSize + 36);
    EXPECT_LE(image.size(), 11071u);
    // p = 13: six low samples, then high ones up to the next period at 13.
    EXPECT_EQ(image[44], 96);
    EXPECT_EQ(image[44 + 5], 96);
    EXPECT_EQ(image[44 + 6], 160);
    EXPECT_EQ(image[44 + 12], 160);
    EXPECT_EQ(image[44 + 13], 96);
    EXPECT_EQ(image.back(), 128);
}

}  // namespace
