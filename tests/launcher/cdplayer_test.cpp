/*
 * Drives SonaTeca::cdPlayer with scripted keys and checks what it sends to the MCI device and what
 * it writes on the screen. KeyFeeder answers the option prompt, and DisplayKeys presses keys while
 * the position line is showing. then() callbacks query the device in the middle of a run.
 * insertDisc builds a disc image and maps it to drive D, so each test that calls it expects "open
 * D:\\". plays() cuts the recorded command log down to play and stop commands, so the order of
 * track changes can be compared without the status queries in between.
 */
#include "launcher/cdplayer.h"

#include <fstream>

#include "player_fixture.h"

namespace {

using namespace player_test;

// A disc image of `tracks` one-second tracks that the configuration maps to drive D.
class CdPlayer : public LauncherTest {
  protected:
    // Track t gets a tone of 300 + 100·t Hz, so three tracks give 300, 400 and 500 Hz, each
    // lasting the 1 second passed to makeCdImage.
    void insertDisc(int tracks) {
        std::vector<double> tones;
        for (int t = 0; t < tracks; ++t) tones.push_back(300 + 100 * t);
        std::string cue = fixtures::makeCdImage(dir.path(), tones, 1);
        // An empty cue path means no image was built.
        ASSERT_FALSE(cue.empty());
        // The [SONATECA] CD=D entry picks the drive, and [CDAUDIO] D= points that drive at the cue
        // sheet just built.
        std::ofstream(dir.file("TELUVA.INI")) << "[SONATECA]\nCD=D\n[CDAUDIO]\nD=" << cue << "\n";
    }
    // rfind(prefix, 0) == 0 is a prefix test. It keeps both a bare "play unidcd" and "play unidcd
    // from N", and only the exact "stop unidcd".
    static std::vector<std::string> plays() {
        std::vector<std::string> out;
        for (const auto& c : SonaTeca::testing::sentMci())
            if (c.rfind("play unidcd", 0) == 0 || c == "stop unidcd") out.push_back(c);
        return out;
    }
};

// L starts the disc with a bare play. A during the line stops and plays from track 2, and P pauses
// and returns to the prompt, where then() sees track 2 paused.
TEST_F(CdPlayer, OpensTheMappedDriveAndStepsThroughTracks) {
    insertDisc(3);
    key_feeder::KeyFeeder keys("L");
    DisplayKeys during;
    during.add(SDL_SCANCODE_A);  // next, and the line goes on
    during.add(SDL_SCANCODE_P);  // pause, back to the prompt
    keys.then([] {
        EXPECT_EQ(mciText("status unidcd current track"), "2");
        EXPECT_EQ(mciText("status unidcd mode"), "paused");
    });
    keys.add("Esc");
    SonaTeca::cdPlayer();
    // done() shows that every key queued while the line was showing was consumed. ranOut() being
    // false shows the player never asked for more keys than were scripted.
    EXPECT_TRUE(during.done());
    EXPECT_FALSE(keys.ranOut());
    const auto& log = SonaTeca::testing::sentMci();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "open D:\\ type cdaudio alias unidcd");
    EXPECT_EQ(log[1], "status unidcd ready");
    EXPECT_EQ(log[2], "set unidcd time format tmsf");
    EXPECT_EQ(plays(),
              (std::vector<std::string>{"play unidcd", "stop unidcd", "play unidcd from 2"}));
    EXPECT_EQ(log.back(), "close unidcd");
    EXPECT_FALSE(onScreen("O CD-Player n\xE3o est\xE1 preparado."));
    EXPECT_TRUE(onScreen("02:00:0"));  // the position line of track 2
    // The alias was closed on exit, so querying it again fails as an unknown device.
    EXPECT_EQ(platform::mciSendString("status unidcd mode", nullptr, 0),
              platform::MCIERR_INVALID_DEVICE_NAME);
}

// R plays the current track again, not the first.
TEST_F(CdPlayer, RepeatPlaysTheCurrentTrackAgain) {
    // "N 2 Enter" starts track 2 with a stop and a "play from 2". R repeats that same pair, and D
    // sends the last stop.
    insertDisc(3);
    key_feeder::KeyFeeder keys("N 2 Enter");
    DisplayKeys during;
    during.add(SDL_SCANCODE_R);
    during.add(SDL_SCANCODE_D);
    keys.add("Esc");
    SonaTeca::cdPlayer();
    EXPECT_TRUE(during.done());
    EXPECT_EQ(plays(), (std::vector<std::string>{"stop unidcd", "play unidcd from 2",
                                                 "stop unidcd", "play unidcd from 2",
                                                 "stop unidcd"}));
}

// The position is rewritten on one line: many updates, one row on the screen.
TEST_F(CdPlayer, ThePositionLineOverwritesItself) {
    insertDisc(2);
    key_feeder::KeyFeeder keys("L");
    DisplayKeys during(6);
    during.add(SDL_SCANCODE_D);
    keys.add("Esc");
    SonaTeca::cdPlayer();
    EXPECT_TRUE(during.done());
    int rows = 0;
    for (const std::string& line : screen())
        rows += line.size() == 11 && line[2] == ':' && line[5] == ':' && line[8] == ':';
    EXPECT_EQ(rows, 1);
}

// On ten tracks, A from track 3 plays track 4. A at track 10 and V at track 1 send only a stop,
// and each D adds another stop, as the expected list below traces.
TEST_F(CdPlayer, NextAndPreviousStopAtTheEnds) {
    insertDisc(10);
    key_feeder::KeyFeeder keys("N 3 Enter");  // track 3, then A during its line
    DisplayKeys during;
    during.add(SDL_SCANCODE_A);
    during.add(SDL_SCANCODE_D);
    keys.add("N 10 Enter");
    during.add(SDL_SCANCODE_A);  // at the last track: only stops
    during.add(SDL_SCANCODE_D);
    keys.add("N 1 Enter");
    during.add(SDL_SCANCODE_V);  // at the first: only stops
    during.add(SDL_SCANCODE_D);
    keys.add("Esc");
    SonaTeca::cdPlayer();
    EXPECT_TRUE(during.done());
    EXPECT_FALSE(during.ranOut());
    EXPECT_EQ(plays(),
              (std::vector<std::string>{
                  "stop unidcd", "play unidcd from 3", "stop unidcd", "play unidcd from 4",
                  "stop unidcd",                                                         // A, D
                  "stop unidcd", "play unidcd from 10", "stop unidcd", "stop unidcd",    // A, D
                  "stop unidcd", "play unidcd from 1", "stop unidcd", "stop unidcd"}));  // V, D
}

// N opens the track prompt and Esc abandons it. The Esc queued during the line then returns, and
// track 1 is still at its start.
TEST_F(CdPlayer, ChoosingNoTrackPlaysNothing) {
    insertDisc(3);
    key_feeder::KeyFeeder keys("N Esc");
    DisplayKeys during;
    during.add(SDL_SCANCODE_ESCAPE);
    SonaTeca::cdPlayer();
    EXPECT_TRUE(sent("play unidcd from "));
    EXPECT_TRUE(during.done());
    EXPECT_EQ(SonaTeca::testing::sentMci().back(), "close unidcd");
    EXPECT_TRUE(onScreen("01:00:00:00"));  // stopped at the start
}

// The first run lists all twelve lengths. The second run queues S and X in one step, so a key is
// already waiting while the list is read.
TEST_F(CdPlayer, StatisticsStopAfterTheLineAKeyInterrupts) {
    insertDisc(12);
    {
        key_feeder::KeyFeeder keys("S Esc");
        SonaTeca::cdPlayer();
    }
    for (int t = 1; t <= 12; ++t)
        EXPECT_TRUE(sent("status unidcd length track " + std::to_string(t))) << t;
    EXPECT_TRUE(onScreen("12   00:01:00"));

    SonaTeca::testing::recordMci(true);
    TlCrt::clearScreen();
    key_feeder::KeyFeeder again;
    again.then([] {
        TlCrt::testing::pressKey(SDL_SCANCODE_S);
        TlCrt::testing::pressKey(SDL_SCANCODE_X);  // typed while the list is read
    });
    again.add("Esc");
    SonaTeca::cdPlayer();
    // Only the first length is asked before the waiting key stops the list.
    EXPECT_TRUE(sent("status unidcd length track 1"));
    EXPECT_FALSE(sent("status unidcd length track 2"));
    EXPECT_TRUE(onScreen("1   00:01:00"));
    EXPECT_TRUE(onScreen("As opcoes do CD-Player s\xE3o :"));  // the x went to the prompt
}

TEST_F(CdPlayer, DoorInformationAndHelp) {
    insertDisc(3);
    key_feeder::KeyFeeder keys("E I F I Z Esc");
    SonaTeca::cdPlayer();
    EXPECT_TRUE(onScreen("O CD-Player n\xE3o est\xE1 preparado."));  // I with the door open
    EXPECT_TRUE(onScreen("3 trilhas"));
    EXPECT_TRUE(onScreen("N\xFAmero de trilhas   3"));
    EXPECT_TRUE(onScreen("Trilha corrente     1 com dura\xE7\xE3o de 00:01:00"));
    EXPECT_TRUE(onScreen("  S - estatisticas gerais   ESC - fim"));
    EXPECT_TRUE(sent("set unidcd door open"));
    EXPECT_TRUE(sent("set unidcd door closed"));
}

// Drive E points at a cue sheet that does not exist. The open is still sent, and the open and S
// each print the not-ready text, so it appears at least twice.
TEST_F(CdPlayer, WithoutADiscItSaysSoAndGoesOn) {
    std::ofstream(dir.file("TELUVA.INI"))
        << "[SONATECA]\nCD=E\n[CDAUDIO]\nE=" << dir.file("nenhum.cue") << "\n";
    key_feeder::KeyFeeder keys("S Esc");
    SonaTeca::cdPlayer();
    EXPECT_TRUE(sent("open E:\\ type cdaudio alias unidcd"));
    auto lines = screen();
    EXPECT_GE(std::count(lines.begin(), lines.end(), "O CD-Player n\xE3o est\xE1 preparado."), 2);
    EXPECT_FALSE(sent("status unidcd number of tracks"));
}

}  // namespace
