#include <mpv/client.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "mci_support.h"
#include "platform/mci/media_libraries.h"

namespace {

using namespace mcitest;
using fixtures::waitFor;

class MciFile : public MciTest {
  protected:
    void SetUp() override {
        MciTest::SetUp();
        wav = dir.file("tom.wav");
        ASSERT_TRUE(fixtures::makeTones(wav, {{2.5, 440}, {2.5, 880}}));
    }
    std::string wav;
};

TEST_F(MciFile, OpensPlaysPausesSeeksAndCloses) {
    ASSERT_EQ(mci("open " + wav + " alias disp1").code, 0u);
    EXPECT_NEAR(number("status disp1 length"), 5000, 30);
    EXPECT_EQ(text("status disp1 mode"), "stopped");
    EXPECT_EQ(text("info disp1 file"), wav);
    EXPECT_EQ(text("info disp1"), "Arquivo de m\xED" "dia tom.wav");

    ASSERT_EQ(mci("play disp1 from 1").code, 0u);
    EXPECT_EQ(text("status disp1 mode"), "playing");
    ASSERT_TRUE(waitFor([] { return number("status disp1 position") > 300; }));

    ASSERT_EQ(mci("pause disp1").code, 0u);
    EXPECT_EQ(text("status disp1 mode"), "paused");
    long held = number("status disp1 position");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(number("status disp1 position"), held);

    EXPECT_EQ(mci("seek disp1 to 0").code, 0u);
    EXPECT_EQ(number("status disp1 position"), 0);
    EXPECT_EQ(mci("seek disp1 to end").code, 0u);
    EXPECT_EQ(number("status disp1 position"), number("status disp1 length"));
    EXPECT_EQ(mci("seek disp1 to 2500").code, 0u);
    EXPECT_EQ(number("status disp1 position"), 2500);

    ASSERT_EQ(mci("play disp1").code, 0u);
    ASSERT_TRUE(waitFor([] { return number("status disp1 position") > 2700; }));
    ASSERT_EQ(mci("stop disp1").code, 0u);
    EXPECT_EQ(text("status disp1 mode"), "stopped");
    EXPECT_GE(number("status disp1 position"), 2700);  // stopping keeps the file and its place

    EXPECT_EQ(mci("close disp1").code, 0u);
    EXPECT_EQ(mci("status disp1 position").code, platform::MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(MciFile, PlaysToTheEndAndStopsThere) {
    ASSERT_EQ(mci("open " + wav + " alias disp1").code, 0u);
    ASSERT_EQ(mci("play disp1 from 4700").code, 0u);
    ASSERT_TRUE(waitFor([] { return text("status disp1 mode") == "stopped"; }));
    EXPECT_EQ(number("status disp1 position"), number("status disp1 length"));
    // Playing again from the start after the end works (the menu's T does this).
    ASSERT_EQ(mci("play disp1 from 1").code, 0u);
    ASSERT_TRUE(waitFor([] { return number("status disp1 position") > 100; }));
    EXPECT_LT(number("status disp1 position"), 4000);
}

TEST_F(MciFile, PlayToStopsAtThatPosition) {
    ASSERT_EQ(mci("open " + wav + " alias disp1").code, 0u);
    ASSERT_EQ(mci("play disp1 from 0 to 400").code, 0u);
    ASSERT_TRUE(waitFor([] { return text("status disp1 mode") == "stopped"; }));
    EXPECT_NEAR(number("status disp1 position"), 400, 30);
}

// The sound that comes out after a seek is the part of the file that was asked for.
TEST_F(MciFile, PlayFromAPositionSoundsFromThere) {
    std::string raw = dir.file("out.raw");
    platform::mci_testing::setMediaOptions(captured(raw));
    ASSERT_EQ(mci("open " + wav + " alias disp1").code, 0u);
    ASSERT_EQ(mci("play disp1 from 2600").code, 0u);
    ASSERT_TRUE(waitFor([] { return text("status disp1 mode") == "stopped"; }));
    ASSERT_EQ(mci("close disp1").code, 0u);
    auto samples = fixtures::leftChannel(fixtures::readBytes(raw));
    ASSERT_GT(samples.size(), 44100u * 2);
    EXPECT_LT(samples.size(), 44100u * 3);  // only the 2.4 s after the seek
    EXPECT_EQ(fixtures::dominantTone(samples, {440, 880}), 880);
    EXPECT_LT(fixtures::toneStrength(samples, 440), fixtures::toneStrength(samples, 880) / 20);
}

// A player started ahead of time (while a name is typed) is used only when the options it was
// started with are still those asked for; otherwise the open starts one with the new options.
TEST_F(MciFile, APlayerStartedAheadFollowsTheOptionsOfTheOpen) {
    std::string raw = dir.file("out.raw");
    platform::prepareMediaLibraries();  // with the options of the tests: nothing captured
    platform::mci_testing::setMediaOptions(captured(raw));
    ASSERT_EQ(mci("open " + wav + " alias disp1").code, 0u);
    ASSERT_EQ(mci("play disp1 from 4000").code, 0u);
    ASSERT_TRUE(waitFor([] { return text("status disp1 mode") == "stopped"; }));
    ASSERT_EQ(mci("close disp1").code, 0u);
    EXPECT_GT(fixtures::readBytes(raw).size(), 44100u * 4 * 9 / 10);

    // Started with the options that are asked for: the open uses it, and it plays.
    std::filesystem::remove(raw);
    platform::prepareMediaLibraries();
    ASSERT_EQ(mci("open " + wav + " alias disp1").code, 0u);
    ASSERT_EQ(mci("play disp1 from 4000").code, 0u);
    ASSERT_TRUE(waitFor([] { return text("status disp1 mode") == "stopped"; }));
    ASSERT_EQ(mci("close disp1").code, 0u);
    EXPECT_GT(fixtures::readBytes(raw).size(), 44100u * 4 * 9 / 10);
}

// A file loaded while its name was typed is what the open finds, and it plays. Whatever no
// longer stands for that file is loaded afresh or refused as before: another name typed since,
// the file written over since, a pipe, a folder.
TEST_F(MciFile, AFileLoadedAheadIsUsedOnlyWhileItIsTheOneNamed) {
    using platform::mci_testing::loadedAheadTaken;
    std::string raw = dir.file("out.raw");
    platform::mci_testing::setMediaOptions(captured(raw));
    int taken = loadedAheadTaken();
    platform::loadMediaFileAhead(wav);
    ASSERT_EQ(mci("open " + wav + " alias disp1").code, 0u);
    EXPECT_EQ(loadedAheadTaken(), taken + 1);
    EXPECT_NEAR(number("status disp1 length"), 5000, 30);
    ASSERT_EQ(mci("play disp1 from 4000").code, 0u);
    ASSERT_TRUE(waitFor([] { return text("status disp1 mode") == "stopped"; }));
    ASSERT_EQ(mci("close disp1").code, 0u);
    EXPECT_GT(fixtures::readBytes(raw).size(), 44100u * 4 * 9 / 10);

    const std::string other = dir.file("outro.wav");
    ASSERT_TRUE(fixtures::makeTones(other, {{1, 440}}));
    platform::loadMediaFileAhead(wav);
    platform::loadMediaFileAhead(other);
    ASSERT_EQ(mci("open " + wav + " alias disp1").code, 0u);
    EXPECT_EQ(loadedAheadTaken(), taken + 1);
    ASSERT_EQ(mci("close disp1").code, 0u);

    platform::loadMediaFileAhead(other);
    platform::mci_testing::awaitLoadAhead();
    std::ofstream(other, std::ios::trunc) << "isto n\xE3o \xE9 som\n";
    EXPECT_EQ(mci("open " + other + " alias disp1").code, platform::MCIERR_INVALID_FILE);
    EXPECT_EQ(loadedAheadTaken(), taken + 1);

    const std::string pipe = dir.file("cano.wav");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = dir.file("pasta.wav");
    std::filesystem::create_directory(folder);
    for (const std::string& name : {pipe, folder}) {
        platform::loadMediaFileAhead(name);
        EXPECT_EQ(mci("open " + name + " alias disp1").code, platform::MCIERR_INVALID_FILE);
    }
    EXPECT_EQ(loadedAheadTaken(), taken + 1);
}

// File names come in Windows-1252, quoted when they hold blanks, and live on disk as UTF-8.
TEST_F(MciFile, OpensNamesWithBlanksAndAccents) {
    std::string utf8 = dir.file("m\xC3\xBAsica nova.ogg");
    ASSERT_TRUE(fixtures::makeTones(utf8, {{1, 440}}));
    std::string cp1252 = dir.file("m\xFAsica nova.ogg");
    EXPECT_EQ(mci("open \"" + cp1252 + "\" alias disp1").code, 0u);
    EXPECT_EQ(mci("open " + cp1252 + " alias disp2").code, 0u);  // unquoted still opens
    EXPECT_NEAR(number("status disp2 length"), 1000, 30);
    EXPECT_EQ(text("info disp1 file"), cp1252);
}

TEST_F(MciFile, OpensWithoutASoundDeviceAndSaysSo) {
    // Asked for no sound output: nothing to report.
    platform::takeSilentPlaybackNotice();
    ASSERT_EQ(mci("open " + wav + " alias disp1").code, 0u);
    ASSERT_EQ(mci("play disp1 from 1").code, 0u);
    EXPECT_TRUE(waitFor([] { return number("status disp1 position") > 200; }));
    EXPECT_FALSE(platform::takeSilentPlaybackNotice());
    mci("close disp1");

    // The output cannot open: the file still plays, silently, and the notice is there once.
    platform::mci_testing::setMediaOptions("ao=alsa;audio-device=alsa/sonateca-none;vo=null");
    ASSERT_EQ(mci("open " + wav + " alias disp1").code, 0u);
    ASSERT_EQ(mci("play disp1 from 1").code, 0u);
    EXPECT_TRUE(waitFor([] { return number("status disp1 position") > 200; }));
    EXPECT_TRUE(platform::takeSilentPlaybackNotice());
    EXPECT_FALSE(platform::takeSilentPlaybackNotice());
}

}  // namespace

namespace {

// A small video made by libmpv's own encoder from a test pattern.
bool makeVideo(const std::string& path) {
    mpv_handle* mpv = mpv_create();
    if (mpv == nullptr) return false;
    mpv_set_option_string(mpv, "o", path.c_str());
    mpv_set_option_string(mpv, "ovc", "mpeg4");
    mpv_set_option_string(mpv, "terminal", "no");
    bool ok = mpv_initialize(mpv) >= 0;
    const char* load[] = {"loadfile", "av://lavfi:testsrc=duration=2:size=160x120:rate=10",
                          nullptr};
    ok = ok && mpv_command(mpv, load) >= 0;
    while (ok) {
        mpv_event* event = mpv_wait_event(mpv, 10);
        if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_NONE) break;
    }
    mpv_terminate_destroy(mpv);
    return ok && std::filesystem::file_size(path) > 1000;
}

TEST_F(MciTest, VideoFilesOpenAndPlay) {
    std::string avi = dir.file("filme.avi");
    ASSERT_TRUE(makeVideo(avi));
    ASSERT_EQ(mci("open " + avi + " alias disp1").code, 0u);
    EXPECT_NEAR(number("status disp1 length"), 2000, 150);
    ASSERT_EQ(mci("play disp1 from 1").code, 0u);
    EXPECT_TRUE(fixtures::waitFor([] { return number("status disp1 position") > 300; }));
}

}  // namespace
