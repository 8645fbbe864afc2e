// What the players say after each key, heard through the real sound path: states, steps,
// limits, times in words, the volume, the end of a file or of the disc, the help.
#include <fstream>

#include "launcher/cdplayer.h"
#include "launcher/spoken_media.h"
#include "platform/mci/mci_testing.h"
#include "player_fixture.h"
#include "speech/messages_testing.h"
#include "support/heard.h"
#include "synth/tlwav_testing.h"

namespace {

using namespace player_test;
using heard::Names;

class PlayersHeard : public LauncherTest {
  protected:
    void SetUp() override {
        LauncherTest::SetUp();
        tlwav::testing::reset();
        tlwin::testing::resetMessages();
        ear.useFolders();
        ear.messages({"KTF1AJUD", "KTTOCAND", "KTPAUSAD", "KTINICIO", "KTFIM",    "KTFIMARQ",
                      "KTSEMFUN", "KTVOLUME", "KTAJUOPC", "KTAJUMAI", "KTOK",     "KTFAIXA",
                      "KTPARADO", "KTGAVABR", "KTFIMDIS", "KTQOPCDP", "KTOPCCDP", "KTAJUCDP",
                      "KTAJUCDX", "KTDESIST", "KTINFNUM", "_segundo", "_segunds"});
        ear.words({"_um", "_dois", "_tres", "_cinco", "_oito", "_noventa", "_cem", "_e", "_zero"});
        ear.letters("lLvVpPdDeEsSaAnN3\x0b\x0c\x12\x1b");
    }
    void TearDown() override {
        tlwav::testing::reset();
        tlwin::testing::resetMessages();
        LauncherTest::TearDown();
    }
    void openFile(const std::string& path) {
        currentFileIs(path);
        SonaTeca::openMediaFile();
        ASSERT_TRUE(SonaTeca::deviceOpen);
        ear.take();
    }
    static void currentFileIs(const std::string& path) {
        SonaTeca::currentFile = path;
        SonaTeca::menuChoice = SonaTeca::playArgumentChoice;
    }
    void insertDisc(int tracks, int seconds = 1) {
        std::vector<double> tones;
        for (int t = 0; t < tracks; ++t) tones.push_back(300 + 100 * t);
        std::string cue = fixtures::makeCdImage(dir.path(), tones, seconds);
        ASSERT_FALSE(cue.empty());
        std::ofstream(dir.file("TELUVA.INI")) << "[SONATECA]\nCD=D\n[CDAUDIO]\nD=" << cue << "\n";
    }

    heard::Ear ear;
};

TEST_F(PlayersHeard, EveryPlayerKeyIsHeardAndStillDoesItsCommand) {
    const std::string wav = dir.file("tom.wav");
    ASSERT_TRUE(fixtures::makeTones(wav, {{2.5, 440}, {2.5, 880}}));
    openFile(wav);
    key_feeder::KeyFeeder keys("Space Space Down Up Right Left Home Left End Right PgDn + PgUp");
    keys.add("^k ^l ^r x F2 F1 Tab Esc");
    SonaTeca::playMediaFile();
    EXPECT_FALSE(keys.ranOut());
    EXPECT_EQ(
        ear.take(),
        (Names{"KTF1AJUD", "KTPAUSAD", "KTTOCAND", "KTPAUSAD", "KTTOCAND", "click",    "click",
               "KTINICIO", "beep",     "KTFIM",    "beep",     "KTVOLUME", "_noventa", "KTVOLUME",
               "_cem",     "beep",     "_cinco",   "_segunds", "_cinco",   "_segunds", "_cinco",
               "_segunds", "KTSEMFUN", "KTSEMFUN", "KTAJUOPC", "KTAJUMAI", "KTINICIO", "KTOK"}));
    // The commands themselves are those of the keys, volume aside.
    auto log = sentAfter("play disp1 from 1");
    EXPECT_TRUE(sent("setaudio disp1 volume to 900"));
    EXPECT_TRUE(sent("setaudio disp1 volume to 1000"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "seek disp1 to end"), 1);
    EXPECT_EQ(log[log.size() - 2], "play disp1 from 1");
    EXPECT_EQ(log.back(), "stop disp1");
    EXPECT_TRUE(onScreen("F1 - ajuda"));
}

// A typed name is answered "ok" only once its file has opened: a file that cannot be played
// gets its error in words and no "ok", although a player was started, and the file loaded,
// while the name was typed. A file that plays is found loaded at Enter.
TEST_F(PlayersHeard, ATypedNameIsAnsweredOkOnlyWhenItsFileOpens) {
    ear.messages({"KTDIGNOM", "KTERRMCI"});
    const std::string wav = dir.file("tom.wav");
    ASSERT_TRUE(fixtures::makeTones(wav, {{1, 440}}));
    const std::string text = dir.file("nota.wav");
    std::ofstream(text) << "isto n\xE3o \xE9 som\n";
    const std::string garbage = dir.file("lixo.mp3");
    fixtures::writeBytes(garbage, std::vector<uint8_t>(5000, 0x33));
    const struct {
        std::string name;
        bool opens;
    } cases[] = {{text, false}, {wav, true}, {garbage, false}, {dir.file("nada.wav"), false}};
    for (const auto& c : cases) {
        SonaTeca::currentFile.clear();
        SonaTeca::menuChoice = 'A';
        key_feeder::KeyFeeder keys(c.name + " Enter");
        const int loadedAhead = platform::mci_testing::loadedAheadTaken();
        SonaTeca::openMediaFile();
        EXPECT_FALSE(keys.ranOut());
        EXPECT_EQ(SonaTeca::deviceOpen, c.opens) << c.name;
        EXPECT_EQ(platform::mci_testing::loadedAheadTaken() - loadedAhead, c.opens ? 1 : 0)
            << c.name;
        Names said;
        for (const std::string& name : ear.take())
            if (name.rfind("KT", 0) == 0) said.push_back(name);
        const Names answer = c.opens ? Names{"KTDIGNOM", "KTOK"} : Names{"KTDIGNOM", "KTERRMCI"};
        EXPECT_EQ(said, answer) << c.name;
    }
}

// A MIDI file counts in sixteenth notes; its time and length are still said in words, and the
// steps stay in sixteenths.
TEST_F(PlayersHeard, MidiTimesAreSaidInWords) {
    const std::string song = dir.file("hino.mid");
    fixtures::writeBytes(song, fixtures::midiSong(16));  // 8 seconds
    openFile(song);
    key_feeder::KeyFeeder keys("Down");
    keys.then([] { mciText("seek disp1 to 24"); });
    keys.add("^k ^l Right Esc");
    SonaTeca::playMediaFile();
    EXPECT_FALSE(keys.ranOut());
    EXPECT_EQ(ear.take(), (Names{"KTF1AJUD", "KTPAUSAD", "_tres", "_segunds", "_oito", "_segunds",
                                 "click", "KTOK"}));
    EXPECT_TRUE(sent("seek disp1 to 26"));
}

TEST_F(PlayersHeard, TheEndOfAFileIsSaidOnceAndTheVolumeIsKeptForTheNextFile) {
    const std::string wav = dir.file("curto.wav");
    ASSERT_TRUE(fixtures::makeTones(wav, {{0.4, 440}}));
    SonaTeca::playerVolume.percent = 50;
    openFile(wav);
    EXPECT_TRUE(sent("setaudio disp1 volume to 500"));
    key_feeder::KeyFeeder keys;
    Names heard;
    auto listen = [&] {
        for (auto& name : ear.take()) heard.push_back(name);
    };
    // No key until the end has been said, however long the file takes to play; then the player
    // goes on looking for half a second, and says nothing more.
    keys.when([&] {
        listen();
        return std::find(heard.begin(), heard.end(), "KTFIMARQ") != heard.end();
    });
    keys.when([] { return false; }, std::chrono::milliseconds(500));
    keys.add("Esc");
    SonaTeca::playMediaFile();
    EXPECT_FALSE(keys.ranOut());
    listen();
    EXPECT_EQ(heard, (Names{"KTF1AJUD", "KTFIMARQ", "KTOK"}));
}

TEST_F(PlayersHeard, CdKeysSayTheTrackTheStateAndTheEnds) {
    insertDisc(3);
    key_feeder::KeyFeeder keys("l");
    DisplayKeys during;
    during.add(SDL_SCANCODE_A);  // next: track 2
    during.add(SDL_SCANCODE_A);  // next: track 3
    during.add(SDL_SCANCODE_A);  // past the last: stopped, a beep
    during.add(SDL_SCANCODE_D);  // stop: back to the prompt
    keys.add("e Esc");
    SonaTeca::cdPlayer();
    EXPECT_FALSE(keys.ranOut());
    EXPECT_FALSE(during.ranOut());
    EXPECT_EQ(ear.take(),
              (Names{"KTQOPCDP", "l", "KTTOCAND", "click", "KTFAIXA", "_dois", "click", "KTFAIXA",
                     "_tres", "beep", "KTPARADO", "KTQOPCDP", "e", "KTGAVABR", "KTQOPCDP", "\x1B",
                     "KTDESIST"}));
}

TEST_F(PlayersHeard, CdTimesAreSaidInWordsAndTheLastOneAgain) {
    insertDisc(3);
    ear.useEngine();
    key_feeder::KeyFeeder keys("s ^k ^l ^r Esc");
    SonaTeca::cdPlayer();
    EXPECT_FALSE(keys.ranOut());
    EXPECT_EQ(ear.take(), (Names{"KTQOPCDP", "s",        "say:Dura\xE7\xE3o das trilhas",
                                 "say:1",    "_um",      "_segundo",
                                 "say:2",    "_um",      "_segundo",
                                 "say:3",    "_um",      "_segundo",
                                 "KTQOPCDP", "\x0b",     "KTFAIXA",
                                 "_um",      "_zero",    "_segunds",
                                 "KTQOPCDP", "\x0c",     "_um",
                                 "_segundo", "KTQOPCDP", "\x12",
                                 "_um",      "_segundo", "KTQOPCDP",
                                 "\x1B",     "KTDESIST"}));
    // Written as the device gives them.
    EXPECT_TRUE(onScreen("1   00:01:00"));
}

TEST_F(PlayersHeard, TheDiscEndIsSaidAndANewTrackOnTheWay) {
    insertDisc(2);
    key_feeder::KeyFeeder keys("l");
    DisplayKeys during(35);  // long enough for both tracks to play out
    during.add(SDL_SCANCODE_D);
    keys.add("Esc");
    SonaTeca::cdPlayer();
    EXPECT_FALSE(keys.ranOut());
    EXPECT_EQ(ear.take(), (Names{"KTQOPCDP", "l", "KTTOCAND", "KTFAIXA", "_dois", "KTFIMDIS",
                                 "KTPARADO", "KTQOPCDP", "\x1B", "KTDESIST"}));
}

}  // namespace
