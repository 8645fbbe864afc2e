// The standard output and input bound to the console.
#include <iostream>

#include "console_fixture.h"

namespace {
using namespace TlCrt::testing;

// Typing "ab", a backspace that removes the b, then "c" reads as "ac". The line is echoed on row
// 1, and Enter leaves the cursor at column 1 of row 2.
TEST_F(ConsoleTest, ReadLnTakesALineWithBackspace) {
    openSmall();
    typeText("ab\bc\r");
    EXPECT_EQ(TlCrt::readLn(), "ac");
    EXPECT_EQ(rowText(1), "ac");
    EXPECT_EQ(TlCrt::whereY(), 2);
    EXPECT_EQ(TlCrt::whereX(), 1);
}

// std::cin reads from the same line input as readLn, so getline gets the edited line "ac". The
// stream then splits the next line "x y" at the blank.
TEST_F(ConsoleTest, GetlineOnCinReadsTheSameWay) {
    openSmall();
    typeText("ab\bc\r");
    std::string line;
    ASSERT_TRUE(std::getline(std::cin, line));
    EXPECT_EQ(line, "ac");
    typeText("x y\r");
    std::string a, b;
    std::cin >> a >> b;
    EXPECT_EQ(a, "x");
    EXPECT_EQ(b, "y");
    // The line end after "y" is still unread after the two extractions, and ignore takes it.
    std::cin.ignore();
}

// An arrow gives 0 and a code byte; neither is typed (Up would otherwise type "H").
TEST_F(ConsoleTest, ReadLnIgnoresExtendedKeysAndControlBytes) {
    openSmall();
    pressKey(SDL_SCANCODE_UP);             // 0, 72
    pressKey(SDL_SCANCODE_Z, KMOD_LCTRL);  // 26, ignored; does not end the input
    typeText("i\r");
    EXPECT_EQ(TlCrt::readLn(), "i");
}

// Of the 130 typed letters only the first 126 are kept. The other 4 are dropped until Enter ends
// the line.
TEST_F(ConsoleTest, ReadLnStopsTakingCharactersAt126) {
    openSmall();
    Typist typist(std::string(130, 'q') + "\r");
    EXPECT_EQ(TlCrt::readLn(), std::string(126, 'q'));
}

// Written text waits in a buffer. Only TlCrt::flush, std::flush or a line end puts it on the
// screen, so row 1 changes only after each of these.
TEST_F(ConsoleTest, WriteWithoutALineEndShowsNothingUntilFlushed) {
    openSmall();
    TlCrt::write("abc");
    EXPECT_EQ(rowText(1), "");
    TlCrt::flush();
    EXPECT_EQ(rowText(1), "abc");
    std::cout << "def";
    EXPECT_EQ(rowText(1), "abc");
    std::cout << std::flush;
    EXPECT_EQ(rowText(1), "abcdef");
    std::cout << "ghi\n";
    EXPECT_EQ(rowText(1), "abcdefghi");
    EXPECT_EQ(TlCrt::whereY(), 2);
}

TEST_F(ConsoleTest, WriteLnEndsTheLineAndShowsIt) {
    openSmall();
    TlCrt::writeLn("first");
    TlCrt::writeLn("second");
    EXPECT_EQ(rowText(1), "first");
    EXPECT_EQ(rowText(2), "second");
    EXPECT_EQ(TlCrt::whereY(), 3);
}

// The first 127 bytes stay in the buffer. The 128th fills it and sends all 128 out: 80 fill row 1
// and the remaining 48 wrap onto row 2.
TEST_F(ConsoleTest, AFullBufferReachesTheScreen) {
    openSmall();
    TlCrt::write(std::string(127, 'w'));
    EXPECT_EQ(rowText(1), "");
    TlCrt::write("w");
    EXPECT_EQ(rowText(1), std::string(80, 'w'));
    EXPECT_EQ(rowText(2), std::string(48, 'w'));
}

// A pressed key is counted only once messages are pumped. writeLn pumps them, so the count goes
// from 0 to 1.
TEST_F(ConsoleTest, WritingPumpsMessages) {
    openSmall();
    pressKey(SDL_SCANCODE_K);
    EXPECT_EQ(TlCrt::keyCount(), 0);
    TlCrt::writeLn("x");
    EXPECT_EQ(TlCrt::keyCount(), 1);
}

}  // namespace
