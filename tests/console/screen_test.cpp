// The screen buffer, writing, scrolling, painting, colours, caption, clipboard and magnifier.
#include <SDL.h>

#include <cstring>

#include "console_fixture.h"
#include "platform/waveout/tone.h"
#include "support/pipe_capture.h"

namespace {
using namespace TlCrt::testing;

// Takes a whole new screenshot on every call, so tests that read many pixels take one Bitmap and
// call at on it.
platform::Rgb pixel(int x, int y) {
    return screenshot().at(x, y);
}

// How many pixels of the cell have the colour.
int countInCell(const platform::Bitmap& b, int column, int row, platform::Rgb colour) {
    // Column and row are zero-based here, with cell 0,0 at the top left, unlike the 1-based
    // gotoXY; a cell is averageCharWidth by height pixels, so with width 13, column 2 spans x 26
    // to 38.
    platform::FontMetrics m = cellMetrics();
    int n = 0;
    for (int y = row * m.height; y < (row + 1) * m.height; ++y)
        for (int x = column * m.averageCharWidth; x < (column + 1) * m.averageCharWidth; ++x)
            n += b.at(x, y) == colour;
    // Zero means the colour does not appear in the cell at all.
    return n;
}

// The console opens on the first write; with 12 rows, textWindow runs 0..79 by 0..11, so its edges
// are zero-based and inclusive. Attribute 0x0F is on the written cell and on the untouched cell 3
// alike.
TEST_F(ConsoleTest, WritingOpensTheConsoleWithItsBuffers) {
    EXPECT_FALSE(TlCrt::consoleOpen());
    TlCrt::screenRows = 12;
    TlCrt::writeChars("hi");
    ASSERT_TRUE(TlCrt::consoleOpen());
    EXPECT_EQ(TlCrt::textWindow.right, 79);
    EXPECT_EQ(TlCrt::textWindow.bottom, 11);
    EXPECT_EQ(rowText(1), "hi");
    EXPECT_EQ(TlCrt::screenAttrAt(1, 1), 0x0F);
    EXPECT_EQ(TlCrt::screenAttrAt(3, 1), 0x0F);
}

// After 80 characters the cursor stays on row 1 at column 81, one past the edge; the wrap happens
// only when the next character comes, so y lands in column 1 of row 2 and the cursor moves on to
// 2.
TEST_F(ConsoleTest, EightyCharactersFillARowAndTheEightyFirstWraps) {
    openSmall();
    TlCrt::writeChars(std::string(80, 'x'));
    EXPECT_EQ(TlCrt::whereX(), 81);
    EXPECT_EQ(TlCrt::whereY(), 1);
    TlCrt::writeChars("y");
    EXPECT_EQ(TlCrt::whereX(), 2);
    EXPECT_EQ(TlCrt::whereY(), 2);
    EXPECT_EQ(rowText(2), "y");
}

// Four rows: the fourth line fills the screen, so the line feed scrolls it. The new bottom row
// takes the current attribute, background 1 times 16 plus text 15 giving 0x1F, while row 3 keeps
// 0x0F.
TEST_F(ConsoleTest, ALineFeedOnTheLastRowScrolls) {
    openSmall(4);
    TlCrt::writeChars("one\ntwo\nthree\nfour");
    TlCrt::setBackColor(1);
    TlCrt::writeChars("\n");
    EXPECT_EQ(rowText(1), "two");
    EXPECT_EQ(rowText(3), "four");
    EXPECT_EQ(rowText(4), "");
    EXPECT_EQ(TlCrt::screenAttrAt(1, 4), 0x1F);
    EXPECT_EQ(TlCrt::screenAttrAt(80, 4), 0x1F);
    EXPECT_EQ(TlCrt::screenAttrAt(1, 3), 0x0F);
    EXPECT_EQ(TlCrt::whereX(), 1);
    EXPECT_EQ(TlCrt::whereY(), 4);
    // The picture follows: the last row is blue, the top row shows "two".
    platform::Bitmap b = screenshot();
    platform::FontMetrics m = cellMetrics();
    // Pixel rows are zero-based, so row 4 starts at y = 3 * height; the point 5,+2 lies inside its
    // first cell, and colour 1 paints as pure blue.
    EXPECT_EQ(b.at(5, 3 * m.height + 2), (platform::Rgb{0, 0, 255}));
    EXPECT_GT(countInCell(b, 0, 0, {255, 255, 255}), 0);  // the t of two
}

// With LENTO the scroll moves existing pixels instead of repainting. A full repaint from the
// buffer must give the same bytes, so the copy and the buffer agree.
TEST_F(ConsoleTest, LentoScrollingCopiesPixelsToTheSamePicture) {
    openSmall(4, "LENTO=SIM\n");
    ASSERT_TRUE(lentoScroll());
    focus(true);
    TlCrt::processMessages();
    TlCrt::writeChars("one\ntwo\nthree\nfour\nfive");
    platform::Bitmap copied = screenshot();
    // Repaint everything from the buffer and compare.
    platform::invalidate(TlCrt::consoleWindow, nullptr, true);
    platform::updateWindow(TlCrt::consoleWindow);
    platform::Bitmap painted = screenshot();
    ASSERT_EQ(copied.width, painted.width);
    // Four bytes per pixel; only the widths are asserted equal, so the heights are taken to match.
    EXPECT_EQ(0, std::memcmp(copied.pixels.get(), painted.pixels.get(),
                             static_cast<size_t>(copied.width) * copied.height * 4));
    EXPECT_EQ(rowText(1), "two");
}

// A line feed alone goes to column 1 of the next row, so d lands in column 1. A carriage return
// goes back to column 1 without clearing, so Q overwrites x and gives Qxyz.
TEST_F(ConsoleTest, LineFeedAloneReturnsToColumnOne) {
    openSmall();
    TlCrt::writeChars("abc\nd");
    EXPECT_EQ(rowText(2), "d");
    TlCrt::writeChars("xyz\rQ");
    EXPECT_EQ(rowText(2), "Qxyz");
}

// At column 1 a backspace does not move. After abc the cursor is at 4; the backspace moves it to 3
// and blanks c with the current attribute, background 4 with text 15, giving 0x4F.
TEST_F(ConsoleTest, BackspaceAtColumnOneDoesNothingElsewhereBlanksTheCellToTheLeft) {
    openSmall();
    TlCrt::gotoXY(1, 2);
    TlCrt::writeChars("\b");
    EXPECT_EQ(TlCrt::whereX(), 1);
    EXPECT_EQ(TlCrt::whereY(), 2);
    TlCrt::writeChars("abc");
    TlCrt::setBackColor(4);
    TlCrt::writeChars("\b");
    EXPECT_EQ(rowText(2), "ab");
    EXPECT_EQ(TlCrt::whereX(), 3);
    EXPECT_EQ(TlCrt::screenAttrAt(3, 2), 0x4F);
}

// The list leaves out 7, 8, 10 and 13 (bell, backspace, line feed, carriage return), which have
// tests of their own. The others neither print nor advance, so b lands in column 2 and the cursor
// ends at 3.
TEST_F(ConsoleTest, ControlBytesOtherThanTheFourLeaveNoTrace) {
    openSmall();
    std::string s = "a";
    for (int c : {0, 1, 2, 3, 4, 5, 6, 9, 11, 12, 14, 20, 27, 31}) s += static_cast<char>(c);
    s += "b";
    TlCrt::writeChars(s);
    EXPECT_EQ(rowText(1), "ab");
    EXPECT_EQ(TlCrt::whereX(), 3);
}

// SDL_DISKAUDIOFILE is saved first and put back or unset at the end, so later tests see it as
// before. Both devices are closed first so the capture starts on a fresh device.
TEST_F(ConsoleTest, ByteSevenBeepsAndLeavesNoTrace) {
    const char* kept = getenv("SDL_DISKAUDIOFILE");
    const std::string before = kept ? kept : "";
    platform::closeSoundDevice();
    platform::waveout_testing::closeIdleDevice();
    {
        sound_test::PipeCapture capture;
        openSmall();
        TlCrt::writeChars("a\ab");
        EXPECT_EQ(rowText(1), "ab");
        // Waits at most 1000 times 5 ms, five seconds, for the sound to end before the device is
        // closed.
        for (int i = 0; i < 1000 && platform::soundPlaying(); ++i) SDL_Delay(5);
        platform::closeSoundDevice();
        const sound_test::Bytes heard = capture.bytes();
        // For unsigned 8-bit samples, 128 is silence; a byte counts as loud when it is more than
        // 20 away from it.
        const auto loud = std::count_if(heard.begin(), heard.end(),
                                        [](uint8_t b) { return b < 128 - 20 || b > 128 + 20; });
        EXPECT_GT(loud, 500);  // a sixth of a second of the ding, fading
    }
    platform::waveout_testing::closeIdleDevice();
    if (kept) setenv("SDL_DISKAUDIOFILE", before.c_str(), 1);
    else unsetenv("SDL_DISKAUDIOFILE");
}

// Out-of-range coordinates are clamped: 0,0 gives 1,1, and 200,200 gives 80,4 on this four-row
// screen.
TEST_F(ConsoleTest, GotoXYClampsToTheScreen) {
    openSmall(4);
    TlCrt::gotoXY(0, 0);
    EXPECT_EQ(TlCrt::whereX(), 1);
    EXPECT_EQ(TlCrt::whereY(), 1);
    TlCrt::gotoXY(200, 200);
    EXPECT_EQ(TlCrt::whereX(), 80);
    EXPECT_EQ(TlCrt::whereY(), 4);
}

// clearToLineEnd blanks from the cursor to column 80 with the current attribute (0x2F) and leaves
// the cursor at 6. clearScreen blanks every row with that attribute and puts the cursor at 1,1;
// colour 2 paints as pure green.
TEST_F(ConsoleTest, ClearScreenAndClearToLineEnd) {
    openSmall(4);
    TlCrt::writeChars("hello world\nsecond");
    TlCrt::gotoXY(6, 1);
    TlCrt::setBackColor(2);
    TlCrt::clearToLineEnd();
    EXPECT_EQ(rowText(1), "hello");
    EXPECT_EQ(TlCrt::screenAttrAt(80, 1), 0x2F);
    EXPECT_EQ(TlCrt::whereX(), 6);
    TlCrt::clearScreen();
    EXPECT_EQ(rowText(1), "");
    EXPECT_EQ(rowText(2), "");
    EXPECT_EQ(TlCrt::screenAttrAt(1, 4), 0x2F);
    EXPECT_EQ(TlCrt::whereX(), 1);
    EXPECT_EQ(TlCrt::whereY(), 1);
    EXPECT_EQ(pixel(1, 1), (platform::Rgb{0, 255, 0}));
}

// Each setter keeps only the low nibble: text 0x25 becomes 5, giving 0x15, and background 0x13
// becomes 3, giving 0x35.
TEST_F(ConsoleTest, TextAndBackColours) {
    openSmall();
    TlCrt::setTextColor(14);
    TlCrt::setBackColor(1);
    EXPECT_EQ(TlCrt::textAttr, 0x1E);
    TlCrt::setTextColor(0x25);
    EXPECT_EQ(TlCrt::textAttr, 0x15);
    TlCrt::setBackColor(0x13);
    EXPECT_EQ(TlCrt::textAttr, 0x35);
}

// With CORESFIXAS both setters leave textAttr as it was.
TEST_F(ConsoleTest, FixedColoursIgnoreColourChanges) {
    openSmall(4, "CORESFIXAS=Sim\n");
    uint8_t before = TlCrt::textAttr;
    TlCrt::setTextColor(4);
    TlCrt::setBackColor(2);
    EXPECT_EQ(TlCrt::textAttr, before);
}

// The map sends colour 1 to 16, past the 16-entry palette, and that paints black. Colour 2 maps to
// itself and paints green; the second write fills zero-based cells 3 to 5, so x = 4 widths falls
// inside it.
TEST_F(ConsoleTest, AColourMapEntryBeyondThePalettePaintsBlack) {
    openSmall(4, "TABCORES=0,16,2\n");
    TlCrt::setBackColor(1);
    TlCrt::writeChars("   ");
    EXPECT_EQ(pixel(2, 2), (platform::Rgb{0, 0, 0}));
    TlCrt::setBackColor(2);
    TlCrt::writeChars("   ");
    EXPECT_EQ(pixel(cellMetrics().averageCharWidth * 4, 2), (platform::Rgb{0, 255, 0}));
}

// The title is trimmed of surrounding spaces; past 140 characters it is cut to 140 with "..."
// added, and exactly 140 is kept whole.
TEST_F(ConsoleTest, ATitleOfMoreThan140CharactersIsCut) {
    openSmall();
    TlCrt::setWindowTitle("  " + std::string(141, 'a') + "  ");
    EXPECT_EQ(platform::windowCaption(TlCrt::consoleWindow), std::string(140, 'a') + "...");
    TlCrt::setWindowTitle("  Sonateca ");
    EXPECT_EQ(platform::windowCaption(TlCrt::consoleWindow), "Sonateca");
    TlCrt::setWindowTitle(std::string(140, 'b'));
    EXPECT_EQ(platform::windowCaption(TlCrt::consoleWindow), std::string(140, 'b'));
}

// A title set before the window exists is dropped, and the caption is the program file name.
TEST_F(ConsoleTest, ATitleSetBeforeTheWindowExistsIsLost) {
    TlCrt::setWindowTitle("Early");
    openSmall();
    EXPECT_EQ(platform::windowCaption(TlCrt::consoleWindow), platform::programFileName());
}

// The size counts the terminator: size 4 keeps the first three bytes, size 1 gives an empty
// string, and size 0 leaves the buffer as it was.
TEST_F(ConsoleTest, ClipboardCopyAndPaste) {
    openSmall();
    TlCrt::copyToClipboard("ma\xE7\xE3 verde");
    char buf[64];
    TlCrt::pasteFromClipboard(buf, sizeof buf);
    EXPECT_STREQ(buf, "ma\xE7\xE3 verde");
    TlCrt::pasteFromClipboard(buf, 4);
    EXPECT_STREQ(buf, "ma\xE7");
    TlCrt::pasteFromClipboard(buf, 1);
    EXPECT_STREQ(buf, "");
    std::strcpy(buf, "keep");
    TlCrt::pasteFromClipboard(buf, 0);
    EXPECT_STREQ(buf, "keep");
}

// Checked against localtime_r: the year in full, the month from 1, the day of the week from 0 as
// in tm_wday.
TEST_F(ConsoleTest, DateAndTime) {
    TlCrt::Date d = TlCrt::getDate();
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    EXPECT_EQ(d.year, tm.tm_year + 1900);
    EXPECT_EQ(d.month, tm.tm_mon + 1);
    EXPECT_EQ(d.dayOfWeek, tm.tm_wday);
    TlCrt::Time t = TlCrt::getTime();
    EXPECT_LT(t.hundredths, 100);
    EXPECT_LT(t.hour, 24);
}

// The client area can be no larger than 80 columns by 4 rows. When shrunk, the width stops at 16
// columns and the height stays at 4 rows.
TEST_F(ConsoleTest, TheWindowCannotGrowBeyondTheGrid) {
    openSmall(4);
    platform::FontMetrics m = cellMetrics();
    SDL_Window* w = SDL_GetWindowFromID(platform::sdlWindowId(TlCrt::consoleWindow));
    ASSERT_NE(w, nullptr);
    SDL_SetWindowSize(w, 5000, 3000);
    TlCrt::processMessages();
    platform::Point c = platform::clientSize(TlCrt::consoleWindow);
    EXPECT_EQ(c.x, 80 * m.averageCharWidth);
    EXPECT_EQ(c.y, 4 * m.height);
    SDL_SetWindowSize(w, 10, 10);
    TlCrt::processMessages();
    c = platform::clientSize(TlCrt::consoleWindow);
    EXPECT_EQ(c.x, 16 * m.averageCharWidth);
    EXPECT_EQ(c.y, 4 * m.height);
}

// A press at 0,0 doubles the view from the corner. The two red cells then reach 4 cell widths, so
// the last pixel of that span at the bottom of the doubled row is red. On release the picture
// comes back byte for byte.
TEST_F(ConsoleTest, TheMagnifierEnlargesAroundTheMouseAndGoesAwayOnRelease) {
    openSmall(4);
    TlCrt::setBackColor(4);
    TlCrt::writeChars("  ");  // a red stretch of two cells at the top left
    platform::FontMetrics m = cellMetrics();
    platform::Bitmap before = screenshot();
    EXPECT_EQ(before.at(2 * m.averageCharWidth + 1, 1), (platform::Rgb{0, 0, 0}));
    mouseButton(true, 0, 0);
    TlCrt::processMessages();
    EXPECT_TRUE(magnifierOn());
    // Factor 2 from the corner: the red cells now cover twice the width.
    platform::Bitmap big = screenshot();
    EXPECT_EQ(big.at(4 * m.averageCharWidth - 1, 2 * m.height - 1), (platform::Rgb{255, 0, 0}));
    mouseMove(400, 40);
    TlCrt::processMessages();
    mouseButton(false, 400, 40);
    TlCrt::processMessages();
    EXPECT_FALSE(magnifierOn());
    platform::Bitmap after = screenshot();
    EXPECT_EQ(0, std::memcmp(before.pixels.get(), after.pixels.get(),
                             static_cast<size_t>(before.width) * before.height * 4));
}

// Away from the corner the point under the mouse stays where it was: with factor 3 a red cell
// under the mouse grows around that point and not from some other origin.
TEST_F(ConsoleTest, TheMagnifiedViewKeepsThePointUnderTheMouse) {
    // Cell 40,5 counts from 1, so its centre is at x = 39 widths plus half a width and y = 4
    // heights plus half a height.
    openSmall(8, "AMPLIF=3\n");
    TlCrt::gotoXY(40, 5);
    TlCrt::setBackColor(4);
    TlCrt::writeChars(" ");
    const platform::FontMetrics m = cellMetrics();
    const int x = 39 * m.averageCharWidth + m.averageCharWidth / 2, y = 4 * m.height + m.height / 2;
    const platform::Rgb red{255, 0, 0}, black{0, 0, 0};
    ASSERT_EQ(pixel(x, y), red);
    ASSERT_EQ(pixel(x + m.averageCharWidth, y), black);
    mouseButton(true, x, y);
    TlCrt::processMessages();
    ASSERT_TRUE(magnifierOn());
    platform::Bitmap big = screenshot();
    // Tripled about the point, the red cell spans from x minus 1.5 widths to x plus 1.5 widths:
    // one width to either side is red, and two widths away is past it.
    EXPECT_EQ(big.at(x, y), red);
    // Three times as wide: a cell width to either side of the point is red now...
    EXPECT_EQ(big.at(x + m.averageCharWidth, y), red);
    EXPECT_EQ(big.at(x - m.averageCharWidth, y), red);
    EXPECT_EQ(big.at(x, y + m.height), red);
    // ...and two cell widths away it is not.
    EXPECT_EQ(big.at(x + 2 * m.averageCharWidth, y), black);
    mouseButton(false, x, y);
    TlCrt::processMessages();
}

// What is written while the magnifier is on (a live position line) is shown enlarged with the
// rest, as a fresh press of the button would show it; the normal screen comes back on release.
TEST_F(ConsoleTest, TheMagnifierFollowsWhatIsWrittenMeanwhile) {
    // The enlarged view captured while writing goes on must match a fresh press byte for byte, and
    // must differ from the normal view.
    openSmall(4);
    TlCrt::setBackColor(4);
    TlCrt::writeChars("  ");
    mouseButton(true, 10, 10);
    TlCrt::processMessages();
    ASSERT_TRUE(magnifierOn());
    TlCrt::setBackColor(2);
    TlCrt::gotoXY(1, 1);
    TlCrt::writeChars("01:02:03\r");  // a green stretch over the red one, written live
    TlCrt::processMessages();
    platform::Bitmap live = screenshot();
    mouseButton(false, 10, 10);
    TlCrt::processMessages();
    platform::Bitmap normal = screenshot();
    mouseButton(true, 10, 10);
    TlCrt::processMessages();
    platform::Bitmap fresh = screenshot();
    mouseButton(false, 10, 10);
    TlCrt::processMessages();
    ASSERT_EQ(live.width, fresh.width);
    ASSERT_EQ(live.height, fresh.height);
    EXPECT_EQ(0, std::memcmp(live.pixels.get(), fresh.pixels.get(),
                             static_cast<size_t>(live.width) * live.height * 4));
    // And it really is enlarged: not the screen at its own size.
    EXPECT_NE(0, std::memcmp(live.pixels.get(), normal.pixels.get(),
                             static_cast<size_t>(live.width) * live.height * 4));
}

// The factor comes as text for AMPLIF; both values read back as factor 0.
class ZeroFactor : public ConsoleTest, public ::testing::WithParamInterface<const char*> {};

// With factor 0, a press, drag and release neither turns the magnifier on nor changes a pixel.
TEST_P(ZeroFactor, LeavesTheMagnifierOff) {
    openSmall(4, std::string("AMPLIF=") + GetParam() + "\n");
    EXPECT_EQ(magnifierFactor(), 0);
    TlCrt::writeChars("text");
    platform::Bitmap before = screenshot();
    mouseButton(true, 100, 30);
    mouseMove(120, 35);
    mouseButton(false, 120, 35);
    TlCrt::processMessages();
    EXPECT_FALSE(magnifierOn());
    platform::Bitmap after = screenshot();
    EXPECT_EQ(0, std::memcmp(before.pixels.get(), after.pixels.get(),
                             static_cast<size_t>(before.width) * before.height * 4));
}

INSTANTIATE_TEST_SUITE_P(Amplif, ZeroFactor, ::testing::Values("0", "8"));

// A scribble in colour 9,9,9 covers the cells. Invalidating a rectangle repaints from the buffer
// only the whole cells it touches, and the fourth cell keeps the scribble.
TEST_F(ConsoleTest, APaintMessageRepaintsTheCellsUnderTheRectangle) {
    openSmall(4);
    TlCrt::writeChars("abc");
    platform::Bitmap before = screenshot();
    platform::fillRect(TlCrt::consoleWindow, {0, 0, 400, 80}, {9, 9, 9});
    platform::Rect r{1, 1, 25, 10};
    platform::invalidate(TlCrt::consoleWindow, &r, false);
    TlCrt::processMessages();
    platform::Bitmap after = screenshot();
    platform::FontMetrics m = cellMetrics();
    // Columns 0..2 of row 0 are painted again; the rest keeps the scribble.
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < 3 * m.averageCharWidth; ++x)
            ASSERT_EQ(after.at(x, y), before.at(x, y)) << x << "," << y;
    EXPECT_EQ(after.at(3 * m.averageCharWidth + 1, 1), (platform::Rgb{9, 9, 9}));
}

}  // namespace
