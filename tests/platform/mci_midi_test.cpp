#include <thread>

#include "mci_support.h"

namespace {

using namespace mcitest;
using fixtures::waitFor;

// 16 quarters at 120 a minute: 8 seconds, 64 sixteenth notes.
class MciMidi : public MciTest {
  protected:
    void SetUp() override {
        MciTest::SetUp();
        song = dir.file("Musica de Teste.MID");
        fixtures::writeBytes(song, fixtures::midiSong(16, 96));
    }
    std::string song;
};

TEST_F(MciMidi, PositionsAreSixteenthNotes) {
    ASSERT_EQ(mci("open \"" + song + "\" alias disp1").code, 0u);
    EXPECT_EQ(text("status disp1 time format"), "song pointer");
    EXPECT_EQ(number("status disp1 length"), 64);
    EXPECT_EQ(number("status disp1 position"), 0);

    ASSERT_EQ(mci("play disp1 from 1").code, 0u);
    EXPECT_EQ(text("status disp1 mode"), "playing");
    // Four sixteenths a half second: 2 after about a quarter of a second.
    ASSERT_TRUE(waitFor([] { return number("status disp1 position") >= 4; }));

    ASSERT_EQ(mci("pause disp1").code, 0u);
    long held = number("status disp1 position");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(number("status disp1 position"), held);
    EXPECT_EQ(text("status disp1 mode"), "paused");

    EXPECT_EQ(mci("seek disp1 to 32").code, 0u);
    EXPECT_EQ(number("status disp1 position"), 32);
    ASSERT_EQ(mci("play disp1").code, 0u);
    ASSERT_TRUE(waitFor([] { return number("status disp1 position") >= 34; }));
    EXPECT_LT(number("status disp1 position"), 48);  // went on from 32, not from the start
    EXPECT_EQ(mci("seek disp1 to 0").code, 0u);
    EXPECT_EQ(number("status disp1 position"), 0);
    EXPECT_EQ(mci("seek disp1 to end").code, 0u);
    EXPECT_EQ(number("status disp1 position"), 64);
    EXPECT_EQ(mci("seek disp1 to 65").code, platform::MCIERR_OUTOFRANGE);
}

// The synthesizer's clock runs on after the song; the position stops at the length.
TEST_F(MciMidi, StopsAtTheEnd) {
    ASSERT_EQ(mci("open \"" + song + "\" alias disp1").code, 0u);
    ASSERT_EQ(mci("play disp1 from 60").code, 0u);
    ASSERT_TRUE(waitFor([] { return text("status disp1 mode") == "stopped"; }));
    EXPECT_EQ(number("status disp1 position"), 64);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(number("status disp1 position"), 64);
    ASSERT_EQ(mci("play disp1 from 1").code, 0u);  // and plays again
    ASSERT_TRUE(waitFor([] { return number("status disp1 position") >= 2; }));
    EXPECT_LT(number("status disp1 position"), 40);
}

TEST_F(MciMidi, OpensRiffMidiAndOtherTickRates) {
    std::string rmi = dir.file("song.rmi");
    fixtures::writeBytes(rmi, fixtures::rmidSong(fixtures::midiSong(5, 480)));
    ASSERT_EQ(mci("open " + rmi + " alias disp1").code, 0u);
    EXPECT_EQ(number("status disp1 length"), 20);
    ASSERT_EQ(mci("play disp1 from 8").code, 0u);
    ASSERT_TRUE(waitFor([] { return number("status disp1 position") >= 10; }));
}

TEST_F(MciMidi, IsHeard) {
    std::string raw = dir.file("midi.raw");
    platform::mci_testing::setMediaOptions(
        "fluid:audio.driver=file;fluid:audio.file.type=raw;"
        "fluid:audio.file.name=" +
        raw);
    ASSERT_EQ(mci("open \"" + song + "\" alias disp1").code, 0u);
    ASSERT_EQ(mci("play disp1 from 0").code, 0u);
    ASSERT_TRUE(waitFor([] { return number("status disp1 position") >= 4; }));
    ASSERT_EQ(mci("close disp1").code, 0u);
    auto samples = fixtures::leftChannel(fixtures::readBytes(raw));
    int loud = 0;
    for (int16_t s : samples) loud += (s > 500 || s < -500) ? 1 : 0;
    EXPECT_GT(loud, 1000);
}

}  // namespace
