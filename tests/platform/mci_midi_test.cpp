#include <thread>

#include "mci_support.h"
#include "platform/mci/midi_file.h"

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

// In milliseconds the song's time is asked and set; song pointer units come back after.
TEST_F(MciMidi, TimeInMilliseconds) {
    ASSERT_EQ(mci("open \"" + song + "\" alias disp1").code, 0u);
    ASSERT_EQ(mci("set disp1 time format milliseconds").code, 0u);
    EXPECT_EQ(text("status disp1 time format"), "milliseconds");
    EXPECT_EQ(number("status disp1 length"), 8000);
    EXPECT_EQ(mci("seek disp1 to 3000").code, 0u);
    EXPECT_EQ(number("status disp1 position"), 3000);
    ASSERT_EQ(mci("set disp1 time format song pointer").code, 0u);
    EXPECT_EQ(number("status disp1 position"), 24);
    EXPECT_EQ(number("status disp1 length"), 64);
    EXPECT_EQ(mci("set disp1 time format frames").code, platform::MCIERR_BAD_TIME_FORMAT);
}

// A tempo change halfway: 4 quarters at 120 a minute (2 s), then 4 at 240 (1 s).
TEST(MidiTempo, TicksAndTimeFollowTheTempoChanges) {
    auto bytes = fixtures::midiSong(8, 96);
    // After the fourth note-off (delta 96 before each), a tempo of 250000 microseconds.
    std::vector<uint8_t> change = {0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90};
    const size_t trackStart = 22, header = 7 + 3;  // tempo and program change
    size_t at = trackStart + header + 4 * 8;       // each note: 0 90 n v, 60 80 n 0
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), change.begin(), change.end());
    uint32_t n = (uint32_t{bytes[18]} << 24 | uint32_t{bytes[19]} << 16 | uint32_t{bytes[20]} << 8 |
                  bytes[21]) +
                 static_cast<uint32_t>(change.size());
    for (int i = 0; i < 4; ++i) bytes[18 + i] = static_cast<uint8_t>(n >> (8 * (3 - i)));
    platform::mci_detail::MidiInfo info;
    ASSERT_TRUE(platform::mci_detail::readMidiInfo(bytes, info));
    EXPECT_EQ(info.totalTicks, 8 * 96);
    ASSERT_EQ(info.tempos.size(), 2u);
    EXPECT_EQ(info.tempos[1].tick, 4 * 96);
    const struct {
        int64_t ticks, ms;
    } cases[] = {{0, 0}, {96, 500}, {4 * 96, 2000}, {5 * 96, 2250}, {8 * 96, 3000}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::mci_detail::ticksToMilliseconds(info, c.ticks), c.ms) << c.ticks;
        EXPECT_EQ(platform::mci_detail::millisecondsToTicks(info, c.ms), c.ticks) << c.ms;
    }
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

// Each pause, seek and play from a place drops the running player while the synthesizer renders
// on its own thread; quick presses in a row must never bring the program down.
TEST_F(MciMidi, QuickPausesAndSeeksWhilePlaying) {
    ASSERT_EQ(mci("open \"" + song + "\" alias disp1").code, 0u);
    for (int i = 0; i < 150; ++i) {
        ASSERT_EQ(mci("play disp1 from " + std::to_string(i % 60)).code, 0u);
        std::this_thread::sleep_for(std::chrono::microseconds(300 * (i % 7)));
        ASSERT_EQ(mci(i % 2 ? "pause disp1" : "seek disp1 to 5").code, 0u);
    }
    ASSERT_EQ(mci("play disp1 from 2").code, 0u);
    ASSERT_TRUE(waitFor([] { return number("status disp1 position") >= 4; }));
    EXPECT_EQ(text("status disp1 mode"), "playing");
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
