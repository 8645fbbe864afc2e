/*
 * Tests SonaTeca::openMediaFile and playMediaFile on a real WAV file. A file reaches the player in
 * one of two ways: its name is typed (openTyped queues the name and Enter before openMediaFile
 * reads them), or currentFile is set with menuChoice set to playArgumentChoice, as the command
 * line sets them. A KeyFeeder script then drives playMediaFile. Checks read the MCI command log
 * from the first "play disp1 from 1" onward, query disp1 through mciText, and look for text on the
 * screen. Further cases cover awkward or unplayable names, the device status report, and how MCI
 * replies become numbers.
 */
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "player_fixture.h"

namespace {

using namespace player_test;
using SonaTeca::currentFile;
using SonaTeca::deviceOpen;

class MediaPlayer : public LauncherTest {
  protected:
    void SetUp() override {
        LauncherTest::SetUp();
        wav = dir.file("tom.wav");
        // Two tones of 2.5 s each make a 5000 ms file, the length checked for copied names below.
        ASSERT_TRUE(fixtures::makeTones(wav, {{2.5, 440}, {2.5, 880}}));
    }
    // The file as if typed after A.
    void openTyped(key_feeder::KeyFeeder& keys, const std::string& name) {
        keys.add(name + " Enter");
        SonaTeca::openMediaFile();
    }
    std::string wav;
};

TEST_F(MediaPlayer, ATypedNameOpensAndPlaysFromTheStart) {
    key_feeder::KeyFeeder keys;
    openTyped(keys, wav);
    ASSERT_TRUE(deviceOpen);
    EXPECT_EQ(currentFile, wav);
    EXPECT_TRUE(onScreen("Informe nome do arquivo :"));
    // A WAV file steps 2000 units per arrow key. Only a MIDI name gets a different step.
    EXPECT_EQ(SonaTeca::seekStep, 2000);
    keys.then([] {
        EXPECT_EQ(mciText("status disp1 mode"), "playing");
        EXPECT_TRUE(
            fixtures::waitFor([] { return std::stol(mciText("status disp1 position")) > 200; }));
    });
    keys.add("Esc");
    SonaTeca::playMediaFile();
    EXPECT_TRUE(onScreen("Comandos:  espa\xE7o - pausa/toca  tab - repete  esc - termina"));
    EXPECT_TRUE(
        onScreen("Home - in\xED"
                 "cio    End - fim"));
    EXPECT_EQ(mciText("status disp1 mode"), "stopped");
    // Esc sends only a stop after the opening play.
    EXPECT_EQ(sentAfter("play disp1 from 1"),
              (std::vector<std::string>{"play disp1 from 1", "stop disp1"}));

    // T: the same file again from the start.
    keys.then([] {
        EXPECT_EQ(mciText("status disp1 mode"), "playing");
        EXPECT_LT(std::stol(mciText("status disp1 position")), 1000);
    });
    keys.add("Esc");
    // Calling playMediaFile again replays the open file from the start, so the position is still
    // under 1000 ms.
    SonaTeca::playMediaFile();
    EXPECT_TRUE(keys.done());
    EXPECT_FALSE(keys.ranOut());
}

TEST_F(MediaPlayer, KeysPauseResumeStepAndJump) {
    key_feeder::KeyFeeder keys;
    openTyped(keys, wav);
    ASSERT_TRUE(deviceOpen);
    auto mode = [](const char* expected) {
        return [expected] { EXPECT_EQ(mciText("status disp1 mode"), expected); };
    };
    keys.add("Space");
    keys.then(mode("paused"));
    keys.add("Space");
    keys.then(mode("playing"));
    keys.add("Down");
    keys.then(mode("paused"));
    keys.add("F1");  // paused: only the help
    keys.then(mode("paused"));
    keys.add("Space");
    keys.then(mode("playing"));
    // Starting from 1500, a step back of 2000 would land at -500, so Left seeks to 0 (seeks[0])
    // and playback goes on.
    keys.then([] { mciText("seek disp1 to 1500"); });
    keys.add("Left");  // 1500 - 2000 is before the start
    keys.then(mode("playing"));
    // Right adds 2000 to wherever playback has reached, which is why the second seek is checked to
    // lie between 2000 and 3000 rather than at one exact value.
    keys.add("Right");
    keys.add("End");
    keys.then([] { EXPECT_EQ(mciText("status disp1 position"), mciText("status disp1 length")); });
    keys.add("Home");
    keys.then([] { EXPECT_EQ(mciText("status disp1 position"), "0"); });
    keys.add("Up Tab Esc");
    SonaTeca::playMediaFile();
    EXPECT_FALSE(keys.ranOut());

    auto log = sentAfter("play disp1 from 1");
    auto seeks = std::vector<std::string>();
    for (const auto& c : log)
        if (c.rfind("seek", 0) == 0) seeks.push_back(c);
    ASSERT_EQ(seeks.size(), 4u);
    EXPECT_EQ(seeks[0], "seek disp1 to 0");
    EXPECT_EQ(seeks[1].substr(0, 14), "seek disp1 to ");
    // Offset 14 is the length of "seek disp1 to ".
    long right = std::stol(seeks[1].substr(14));
    EXPECT_GE(right, 2000);
    EXPECT_LT(right, 3000);
    EXPECT_EQ(seeks[2], "seek disp1 to end");
    EXPECT_EQ(seeks[3], "seek disp1 to 0");
    // Space, Space, Down, F1 while paused sends nothing, Space.
    std::vector<std::string> first(log.begin() + 1, log.begin() + 5);
    EXPECT_EQ(first,
              (std::vector<std::string>{"pause disp1", "play disp1", "pause disp1", "play disp1"}));
    EXPECT_EQ(log.back(), "stop disp1");
    // Tab replays from the start just before Esc stops.
    EXPECT_EQ(log[log.size() - 2], "play disp1 from 1");
}

// Every name on disk plays: double quotes inside a name, at its start, and a file named like the
// CD device, given as the command line gives them (from the current folder).
TEST_F(MediaPlayer, NamesWithQuotesOrNamedLikeTheCdPlayTheirFile) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // Each name is copied from the test WAV into the current folder and handed over through
    // quoteIfSpaced, the way a command-line argument arrives.
    for (const std::string name : {"x y\".wav", "\"inicio.wav", "a\"b.wav", "cdaudio", "CDAudio"}) {
        std::filesystem::remove(name);
        std::filesystem::copy_file(wav, name);
        currentFile = SonaTeca::quoteIfSpaced(name);
        SonaTeca::menuChoice = SonaTeca::playArgumentChoice;
        SonaTeca::openMediaFile();
        EXPECT_TRUE(deviceOpen) << name;
        EXPECT_EQ(mciText("status disp1 length"), "5000") << name;
    }
    // EXPECT rather than ASSERT inside the loop lets the loop finish, so the folder is always
    // restored.
    std::filesystem::current_path(before);
}

TEST_F(MediaPlayer, MidiFilesStepInSixteenths) {
    const struct {
        std::string name;
        int32_t step;
    } cases[] = {
        {"Minha Musica.MID", 2}, {"hino.mid", 2},       {"filme.avi", 2000},
        {"midi.wav", 2000},      {"cancao.midi", 2000},  // the last three characters decide, as the
                                                         // launcher has always done
    };
    // These files do not exist. seekStep is read from the name alone, and only a name ending in
    // "mid", in either case, gets 2.
    for (const auto& c : cases) {
        currentFile = SonaTeca::quoteIfSpaced(dir.file(c.name));
        SonaTeca::menuChoice = SonaTeca::playArgumentChoice;
        SonaTeca::openMediaFile();
        EXPECT_EQ(SonaTeca::seekStep, c.step) << c.name;
    }
    std::string song = dir.file("Minha Musica.MID");
    fixtures::writeBytes(song, fixtures::midiSong(16));
    currentFile = SonaTeca::quoteIfSpaced(song);
    // A name containing a space comes back wrapped in double quotes.
    EXPECT_EQ(currentFile, "\"" + song + "\"");
    SonaTeca::openMediaFile();
    ASSERT_TRUE(deviceOpen);
    key_feeder::KeyFeeder keys("Down");
    // The file is paused by Down, so the position stays at 20, and Right adds the MIDI step of 2
    // to reach 22.
    keys.then([] { mciText("seek disp1 to 20"); });
    keys.add("Right Esc");
    SonaTeca::playMediaFile();
    EXPECT_TRUE(sent("seek disp1 to 22"));
}

TEST_F(MediaPlayer, EscInTheNameEntryOpensNothing) {
    // Esc abandons the name entry. The only command sent is the close of a previous disp1, and
    // currentFile stays empty.
    key_feeder::KeyFeeder keys("tom Esc");
    SonaTeca::openMediaFile();
    EXPECT_FALSE(deviceOpen);
    EXPECT_EQ(currentFile, "");
    EXPECT_EQ(SonaTeca::testing::sentMci(), std::vector<std::string>{"close disp1"});
    SonaTeca::playMediaFile();
    EXPECT_TRUE(onScreen("O dispositivo n\xE3o est\xE1 acess\xEDvel."));
    EXPECT_FALSE(keys.ranOut());
}

// The user hears why a file did not open, in words, before the player says it has no device;
// nothing waits on a FIFO, and no file is changed by the attempt.
TEST_F(MediaPlayer, OpenFailuresAreSpokenInWords) {
    std::string garbage = dir.file("lixo.mp3"), text = dir.file("carta.wav");
    fixtures::writeBytes(garbage, std::vector<uint8_t>(5000, 0x33));
    fixtures::writeBytes(text, std::vector<uint8_t>(2000, 'a'));
    fixtures::writeBytes(dir.file("vazio.mp3"), {});
    fixtures::writeBytes(dir.file("vazio.wav"), {});
    // mkfifo needs <sys/stat.h>. A FIFO named like an MP3 must be turned down without blocking on
    // an open that waits for a writer.
    ASSERT_EQ(mkfifo(dir.file("cano.mp3").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("pasta.mp3"));
    const std::string cantPlay = "O arquivo n\xE3o pode ser tocado";
    const struct {
        std::string name;
        std::string text;
    } cases[] = {
        {dir.file("nada.wav"), "O arquivo n\xE3o foi encontrado."},
        {garbage, cantPlay},
        {text, cantPlay},
        {dir.file("vazio.mp3"), cantPlay},
        {dir.file("vazio.wav"), cantPlay},
        {dir.file("cano.mp3"), cantPlay},
        {dir.file("pasta.mp3"), cantPlay},
        {"/" + std::string(520, 'x') + ".wav", "O comando \xE9 longo demais."},
    };
    // Every byte in the folder is recorded, so the end of the test can show that no attempt
    // created or changed a file.
    const std::map<std::string, std::string> before = fixtures::folderBytes(dir.path());
    for (const auto& c : cases) {
        TlCrt::clearScreen();
        currentFile = c.name;
        SonaTeca::menuChoice = SonaTeca::playArgumentChoice;
        SonaTeca::openMediaFile();
        EXPECT_FALSE(deviceOpen) << c.name;
        EXPECT_EQ(currentFile, "");
        EXPECT_TRUE(onScreen(c.text)) << c.name << "\n" << ::testing::PrintToString(screen());
        SonaTeca::playMediaFile();
        EXPECT_TRUE(onScreen("O dispositivo n\xE3o est\xE1 acess\xEDvel."));
    }
    // After all the failures no disp1 alias is left open.
    EXPECT_EQ(platform::mciSendString("status disp1 mode", nullptr, 0),
              platform::MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(fixtures::folderBytes(dir.path()), before);
}

// Names with quotes, a semicolon, a line break or a byte that is not UTF-8 (a name from an old
// disk) play like any other, from the command line, and the file is left as it was.
TEST_F(MediaPlayer, AwkwardNamesPlay) {
    for (const std::string name :
         {"diz \"oi\".wav", "a;b.wav", "linha\nnova.wav", "caf\xE9.wav", "'aspas' e $HOME.wav"}) {
        const std::string path = dir.path() + "/" + name;
        std::filesystem::copy_file(wav, path);
        const std::map<std::string, std::string> before = fixtures::folderBytes(dir.path());
        currentFile = SonaTeca::quoteIfSpaced(path);
        SonaTeca::menuChoice = SonaTeca::playArgumentChoice;
        SonaTeca::openMediaFile();
        ASSERT_TRUE(deviceOpen) << name << "\n" << ::testing::PrintToString(screen());
        key_feeder::KeyFeeder keys;
        keys.then([] {
            EXPECT_TRUE(fixtures::waitFor(
                [] { return std::stol(mciText("status disp1 position")) > 200; }));
        });
        keys.add("Esc");
        SonaTeca::playMediaFile();
        EXPECT_FALSE(keys.ranOut()) << name;
        // The device is closed by hand and deviceOpen is cleared, so the next name opens with no
        // device left from this one.
        mciText("close disp1");
        deviceOpen = false;
        EXPECT_EQ(fixtures::folderBytes(dir.path()), before) << name;
        std::filesystem::remove(path);
    }
}

TEST_F(MediaPlayer, DeviceStatusSaysWhatIsOpen) {
    SonaTeca::reportDeviceStatus();  // nothing open yet
    EXPECT_TRUE(
        onScreen("Estado do dispositivo : Nenhum dispositivo de m\xED"
                 "dia est\xE1 aberto"));
    currentFile = wav;
    SonaTeca::menuChoice = SonaTeca::playArgumentChoice;
    SonaTeca::openMediaFile();
    ASSERT_TRUE(deviceOpen);
    SonaTeca::reportDeviceStatus();
    EXPECT_TRUE(
        onScreen("Estado do dispositivo : Arquivo de m\xED"
                 "dia tom.wav"));
}

// Leading spaces are skipped and a sign is accepted, and reading stops at the first non-digit, so
// "02:00:01:10" gives 2. Input with no digits, or a sign followed by a space, gives 0. Values
// beyond 32 bits clamp to INT32_MAX or INT32_MIN.
TEST(MciReply, NumbersAsTheLauncherReadsThem) {
    const struct {
        std::string reply;
        int32_t number;
    } cases[] = {{"1500", 1500},
                 {"  42abc", 42},
                 {"-7", -7},
                 {"+3", 3},
                 {"", 0},
                 {"abc", 0},
                 {"- 5", 0},
                 {"02:00:01:10", 2},
                 {"99999999999", INT32_MAX},
                 {"-99999999999", INT32_MIN}};
    for (const auto& c : cases) {
        SonaTeca::testing::setMciReply(c.reply);
        EXPECT_EQ(SonaTeca::mciReplyNumber(), c.number) << c.reply;
    }
}

}  // namespace

namespace {

// With no sound output the media library plays on in silence: the user is told, once, while the
// file plays (the library finds out only once it has begun), with no key pressed.
TEST_F(MediaPlayer, PlayingWithoutSoundOutputIsReported) {
    // These media options leave the library with no sound output, so it plays on in silence.
    platform::mci_testing::setMediaOptions("ao=alsa;audio-device=alsa/sonateca-none;vo=null");
    ::testing::internal::CaptureStderr();
    key_feeder::KeyFeeder keys;
    openTyped(keys, wav);
    ASSERT_TRUE(deviceOpen);
    auto warnings = [] {
        int n = 0;
        for (const auto& line : screen())
            n += line.rfind(
                     "Aviso: sem sa\xED"
                     "da de som",
                     0) == 0;
        return n;
    };
    bool told = false;
    // when() holds back Esc until a warning line shows on the screen. No key is pressed before
    // then.
    keys.when([&] { return told = warnings() > 0; });
    keys.add("Esc");
    SonaTeca::playMediaFile();
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(told);
    // The screen was polled many times, yet it shows exactly one warning line.
    EXPECT_EQ(warnings(), 1);
    EXPECT_NE(written.find("sil\u00eancio"), std::string::npos) << written;
}

}  // namespace
