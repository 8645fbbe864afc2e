// The whole front end: text to MBROLA lines, on small fixture files and on the voice's data.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "voice/uttsFront.h"
#include "voice/uttsInic.h"
#include "voice/uttsProsodia.h"
#include "voice_fixture.h"

using namespace voice_fixture;
using Lines = std::vector<std::string>;

namespace {

void quiet(const std::string&) {}

struct Pipeline : ::testing::Test {
    void SetUp() override { uttsProsodia::setMessageHook(quiet); }
    void TearDown() override { uttsProsodia::setMessageHook(nullptr); }
};

// Rules, words and prosody small enough to work the lines out by hand.
uttsFront::DataFiles smallFiles() {
    return {writeFile("s.nrl", cp("(A)=¨a\n(B)=¨b\n(D)=¨d\n(I)=¨i\n(L)=¨l\n(O)%=¨w\n(O)=¨o\n"
                                  "(R)%=r2\n(R)=¨r\n(S)%=s2\n(S)=¨s\n(E)%=¨y\n(E)=¨e\n(N)=¨n\n"
                                  "(H)=¨x\n")),
            writeFile("s.exc", "lobo=loobo\n"), writeFile("s.abr", "Sr=senhor\n"),
            writeFile("s.pro", cp("[DURAÇÃO]\na=100\nb=60\nd=50\ni=80\nl=70\nw=60\no=90\nr=40\n"
                                  "r2=50\ns=80\ns2=70\ny=50\ne=90\nn=60\nx=100\n__=40\n_,=150\n"
                                  "_?=200\n[CHAVES]\no=AR\n[PROSÓDIA]\nHERTZ=100\n"
                                  "TABHERTZ=0,70,80,90,95,100,110,120,130,140\n|--|=000\n"
                                  "|,,|=?00\n|?\?|=?00\n||?\?=?48\n||,,=?37\n|AR|=?44\n||=565\n")),
            writeFile("s.dfn",
                      "_ s\ns e\ne nh\nnh o\no r2\nr2 _\n_ l\nl o\no b\nb w\nw _\n"
                      "_ d\nd o\no y\ny s2\n_ b\nb o\no l\nl a\na s2\ns2 _\n_ _\n"
                      "o y\n")};
}

TEST_F(Pipeline, SmallFilesGiveTheseLines) {
    std::string error;
    ASSERT_TRUE(uttsFront::loadFrontEnd(smallFiles(), error)) << error;
    // Sr. expands; LOBO is spelled LOOBO by the exceptions and stressed on its second O;
    // "2" is "dois". The diphone list lacks e-n, n-x, x-o, o-o, i-s2, s2-b and r2-l: bridges,
    // "y 50" where the list has the first phoneme with y, a silence after r2.
    EXPECT_EQ(uttsFront::textToMbrolaLines(cp("Sr. Lobo, 2 bolas?")),
              (Lines{";",
                     "_ 40",
                     "",  // the separator: pattern 000, no target
                     ";senhor",
                     "s 80 50 100",
                     "e 90",
                     "_ 50",
                     "n 60",
                     "_ 50",
                     "x 100",
                     "_ 50",
                     "o 130 80 110",
                     "r2 72 50 100",
                     "",  // the stretch lasts to the word's end
                     ";Lobo",
                     "_ 50",
                     "l 70 50 100",
                     "o 90",
                     "y 50",
                     "o 130 80 90",
                     "b 60",
                     "w 60 50 120",
                     "",  // before a comma: 537, rising to level 7
                     ";,",
                     "_ 150 50 120",  // the pause carries the 7 on
                     ";dois",
                     "d 50 50 100",
                     "o 130 80 110",
                     "y 50",
                     "i 80",
                     "_ 50",
                     "s2 70 50 100",
                     "",
                     ";bolas",
                     "_ 50",
                     "b 60 50 100",
                     "o 130 80 95",
                     "l 70",
                     "a 100",
                     "s2 70 50 130",
                     "",  // before "?": 548
                     ";?",
                     "_ 200 50 130",
                     ";",
                     "_ 40",
                     "",
                     "_ 40"}));
    // Factors: twice as slow, pitch a tenth higher.
    const Lines slow = uttsFront::textToMbrolaLines("bola", 2.0, 1.1);
    EXPECT_EQ(slow, (Lines{";", "_ 80", "", ";bola", "b 120 50 110", "o 261 80 121", "l 140",
                           "a 200 50 110", "", "_ 50",  // no a-_ in the list
                           "_ 80 50 110"}));  // the word's third target falls on the last pause
}

}  // namespace
