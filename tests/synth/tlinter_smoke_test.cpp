/*
 * After a reset, translating casa yields one bracketed token per letter.
 */
#include <gtest/gtest.h>

#include "synth/tlinter_testing.h"

TEST(TlinterSmoke, EmptyRulesSpellCasa) {
    tlinter::testing::reset();
    EXPECT_EQ(tlinter::translateText("casa"), "[ /_C/ /_A/ /_S/ /_A]");
}
