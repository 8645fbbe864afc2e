// A console with text in several colour pairs, pixel for pixel against a stored picture. Set
// SONATECA_UPDATE_GOLDEN=1 to write the picture anew after a deliberate change.
#include <cstdlib>
#include <cstring>

#include "console_fixture.h"

namespace {
using namespace TlCrt::testing;

// Draws fixed-font text in several text and background colour pairs, including bytes above 0x7F,
// and compares every pixel with the stored bitmap.
TEST_F(ConsoleTest, GoldenScreenshotOfColouredText) {
    openSmall(4);
    TlCrt::writeChars(
        "Sonateca: texto branco sobre preto, acentua\xE7\xE3o \xE1\xE9\xED\xF3\xFA \x80\n");
    TlCrt::setTextColor(14);
    TlCrt::setBackColor(1);
    TlCrt::writeChars("Amarelo sobre azul");
    TlCrt::setTextColor(0);
    TlCrt::setBackColor(7);
    TlCrt::writeChars(" preto sobre cinza ");
    TlCrt::setTextColor(15);
    TlCrt::setBackColor(4);
    TlCrt::writeChars("branco sobre vermelho\n");
    TlCrt::setTextColor(10);
    TlCrt::setBackColor(5);
    TlCrt::writeChars("verde claro sobre roxo");
    TlCrt::setTextColor(12);
    TlCrt::setBackColor(6);
    TlCrt::writeChars(" [ ] { } | @ # $ % & * ( ) _ + = ~ ^ ` ' \"\n");
    TlCrt::setTextColor(3);
    TlCrt::setBackColor(0);
    TlCrt::writeChars("0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz");

    platform::Bitmap shot = screenshot();
    // The width is pinned at 800 pixels, while the height must equal four rows of the cell height.
    // A change of font or metrics therefore fails here, before the pixel loop runs.
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 4 * cellMetrics().height);
    std::string golden = std::string(SONATECA_SOURCE_DIR) + "/tests/console/golden/colours.bmp";
    // With the variable set, the new picture is saved first and then compared against itself, so
    // the test passes while updating.
    if (std::getenv("SONATECA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::saveBitmap(shot, golden));
    }
    std::optional<platform::Bitmap> want = platform::loadBitmap(golden);
    ASSERT_TRUE(want.has_value()) << golden;
    ASSERT_EQ(want->width, shot.width);
    ASSERT_EQ(want->height, shot.height);
    // Counts every differing pixel instead of stopping at the first one. On any difference it
    // saves the actual picture in the build folder, so it can be compared with the stored one.
    int differ = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) differ += !(shot.at(x, y) == want->at(x, y));
    EXPECT_EQ(differ, 0);
    if (differ)
        platform::saveBitmap(shot, std::string(SONATECA_BINARY_DIR) + "/colours-actual.bmp");
}

}  // namespace
