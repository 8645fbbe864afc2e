/*
 * Drives the cdaudio MCI device against CD images built by the fixtures, which TELUVA.INI maps to
 * drive letters. The device finds that file in the folder named by TELUVA_WINDIR, so the INI and
 * the variable must be in place before any open. Each test opens a drive, asks status questions in
 * a chosen time format and plays tracks. Played sound is captured to a raw file through the media
 * options, and the dominant tone tells which track came out. The later tests write their own
 * sheets for real rips, for a sheet that cannot be read, and for FIFOs where the disc's data or
 * the drive should be.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "mci_support.h"

namespace {

using namespace mcitest;
using namespace platform;
using fixtures::waitFor;

// A three-track image (440, 880, 1320 Hz, 3 s each) that TELUVA.INI maps to drive D.
class MciCd : public MciTest {
  protected:
    // The image is built before the INI is written because the D line carries its cue path. E
    // names a sheet that is never created, and the section and key are written in mixed case with
    // blanks around the key.
    void SetUp() override {
        MciTest::SetUp();
        cue = fixtures::makeCdImage(dir.path(), {440, 880, 1320});
        ASSERT_FALSE(cue.empty());
        std::ofstream(dir.file("TELUVA.INI")) << "[SONATECA]\nCD=D\n\n[CDAudio]\n d = " << cue
                                              << "\nE=" << dir.file("sem-disco.cue") << "\n";
        // The third argument 1 overwrites any value left by an earlier test; TearDown removes the
        // variable after the base teardown.
        setenv("TELUVA_WINDIR", dir.path().c_str(), 1);
    }
    void TearDown() override {
        MciTest::TearDown();
        unsetenv("TELUVA_WINDIR");
    }
    // TMSF is set here, so every position the tests read back is track:minutes:seconds:frames.
    void openD() {
        ASSERT_EQ(mci("open D:\\ type cdaudio alias unidcd").code, 0u);
        ASSERT_EQ(mci("set unidcd time format tmsf").code, 0u);
    }
    std::string cue;
};

TEST_F(MciCd, TableOfContentsOfAMappedImage) {
    openD();
    EXPECT_EQ(text("status unidcd ready"), "true");
    EXPECT_EQ(text("status unidcd media present"), "true");
    // The image was built from three tones, so three tracks.
    EXPECT_EQ(text("status unidcd number of tracks"), "3");
    for (int t = 1; t <= 3; ++t)
        EXPECT_EQ(text("status unidcd length track " + std::to_string(t)), "00:03:00");
    // The disc length is three tracks of 3 s each, which is 9 s in minutes:seconds:frames.
    EXPECT_EQ(text("status unidcd length"), "00:09:00");
    // A stopped, freshly opened disc sits at the start of track 1.
    EXPECT_EQ(text("status unidcd position"), "01:00:00:00");
    EXPECT_EQ(text("status unidcd position track 3"), "03:00:00:00");
    EXPECT_EQ(text("status unidcd current track"), "1");
    EXPECT_EQ(text("status unidcd mode"), "stopped");
    ASSERT_EQ(mci("set unidcd time format msf").code, 0u);
    // Track 1 starts 2 s in and lasts 3 s, so track 2 starts at 2 + 3 = 5 s.
    EXPECT_EQ(text("status unidcd position track 2"), "00:05:00");  // with the lead-in
    ASSERT_EQ(mci("set unidcd time format milliseconds").code, 0u);
    // Lengths in milliseconds: 3 s is 3000.
    EXPECT_EQ(text("status unidcd length track 2"), "3000");
}

TEST_F(MciCd, PlayFromTrackTwoSoundsTrackTwo) {
    std::string raw = dir.file("cd.raw");
    mci_testing::setMediaOptions(captured(raw));
    openD();
    ASSERT_EQ(mci("play unidcd from 2").code, 0u);
    // Playing from a track with no end runs through the last track and then stops on its own.
    ASSERT_TRUE(waitFor([] { return text("status unidcd mode") == "stopped"; }));
    EXPECT_EQ(text("status unidcd current track"), "3");
    ASSERT_EQ(mci("close unidcd").code, 0u);
    auto samples = fixtures::leftChannel(fixtures::readBytes(raw));
    // Tracks 2 and 3 together last 6 s at 44100 samples per second, so more than 5 s of samples
    // must have been captured.
    ASSERT_GT(samples.size(), 44100u * 5);
    // Skipping the first 4410 samples (0.1 s) avoids the start of playback, and the window ends at
    // 2 s, still inside track 2.
    std::vector<int16_t> first(samples.begin() + 4410, samples.begin() + 44100 * 2);
    EXPECT_EQ(fixtures::dominantTone(first, {440, 880, 1320}), 880);
    // Track 1's tone must be under a twentieth of track 2's, so none of track 1 was played.
    EXPECT_LT(fixtures::toneStrength(first, 440), fixtures::toneStrength(first, 880) / 20);
    // Seconds 4 to 5 of the capture are 1 to 2 s into track 3.
    std::vector<int16_t> later(samples.begin() + 44100 * 4, samples.begin() + 44100 * 5);
    EXPECT_EQ(fixtures::dominantTone(later, {440, 880, 1320}), 1320);
}

// What the player's next, previous and pause keys send.
TEST_F(MciCd, NextPreviousAndPause) {
    openD();
    ASSERT_EQ(mci("play unidcd").code, 0u);
    // TMSF positions are fixed-width, zero-padded strings, so comparing the strings orders them as
    // times. This waits for 10 frames of play.
    ASSERT_TRUE(waitFor([] { return text("status unidcd position") >= "01:00:00:10"; }));
    EXPECT_EQ(text("status unidcd mode"), "playing");

    ASSERT_EQ(mci("stop unidcd").code, 0u);
    ASSERT_EQ(mci("play unidcd from 2").code, 0u);
    EXPECT_EQ(text("status unidcd current track"), "2");
    ASSERT_TRUE(waitFor([] { return text("status unidcd position") >= "02:00:00:10"; }));
    // Being under 2 s shows that play from 2 started at the top of the track.
    EXPECT_LT(text("status unidcd position"), "02:00:02:00");

    ASSERT_EQ(mci("pause unidcd").code, 0u);
    EXPECT_EQ(text("status unidcd mode"), "paused");
    std::string held = text("status unidcd position");
    ASSERT_EQ(mci("play unidcd").code, 0u);  // resumes where it was
    // A pause keeps the position, so a later position proves the play resumed rather than
    // restarted.
    ASSERT_TRUE(waitFor([&] { return text("status unidcd position") > held; }));
    EXPECT_EQ(text("status unidcd current track"), "2");

    ASSERT_EQ(mci("stop unidcd").code, 0u);
    ASSERT_EQ(mci("play unidcd from 1").code, 0u);
    EXPECT_EQ(text("status unidcd current track"), "1");
    // The unpadded fields still parse. The play starts 2 s into track 3, leaving 1 s before the
    // disc ends.
    ASSERT_EQ(mci("play unidcd from 3:0:2:0").code, 0u);
    ASSERT_TRUE(waitFor([] { return text("status unidcd position") >= "03:00:02:10"; }));
    ASSERT_TRUE(waitFor([] { return text("status unidcd mode") == "stopped"; }));
    // After the end of the disc the position stays at the end of track 3 and does not roll over to
    // another track.
    EXPECT_EQ(text("status unidcd position"), "03:00:03:00");
}

TEST_F(MciCd, BadTrackNumbersAreRefused) {
    openD();
    // Track numbers 0 and 4 lie just outside tracks 1 to 3. A number too large for an integer
    // counts as a bad integer, not out of range.
    const struct {
        const char* command;
        uint32_t code;
    } cases[] = {
        {"play unidcd from ", MCIERR_MISSING_PARAMETER},  // "N" and then Esc
        {"play unidcd from", MCIERR_MISSING_PARAMETER},
        {"play unidcd from abc", MCIERR_BAD_INTEGER},
        {"play unidcd from 2x", MCIERR_BAD_INTEGER},
        {"play unidcd from 0", MCIERR_OUTOFRANGE},
        {"play unidcd from 4", MCIERR_OUTOFRANGE},
        {"play unidcd from 99999999999999999999", MCIERR_BAD_INTEGER},
        {"status unidcd length track 4", MCIERR_OUTOFRANGE},
        {"status unidcd length track", MCIERR_MISSING_PARAMETER},
        {"status unidcd length track um", MCIERR_BAD_INTEGER},
        {"set unidcd time format anos", MCIERR_BAD_TIME_FORMAT},
        {"set unidcd door entreaberta", MCIERR_UNRECOGNIZED_KEYWORD},
    };
    // The command is streamed into the failure message to name the case that failed.
    for (const auto& c : cases) EXPECT_EQ(mci(c.command).code, c.code) << c.command;
    EXPECT_EQ(text("status unidcd mode"), "stopped");  // nothing started
}

TEST_F(MciCd, DoorOfAnImageIsAFlag) {
    openD();
    // The door is opened while a track is playing.
    ASSERT_EQ(mci("play unidcd from 2").code, 0u);
    ASSERT_EQ(mci("set unidcd door open").code, 0u);
    EXPECT_EQ(text("status unidcd ready"), "false");
    EXPECT_EQ(text("status unidcd mode"), "open");
    // While the door is open, questions about the disc and play commands are refused as not ready.
    EXPECT_EQ(mci("status unidcd number of tracks").code, MCIERR_DEVICE_NOT_READY);
    EXPECT_EQ(mci("play unidcd from 1").code, MCIERR_DEVICE_NOT_READY);
    EXPECT_EQ(mci("status unidcd position").code, MCIERR_DEVICE_NOT_READY);
    ASSERT_EQ(mci("set unidcd door open").code, 0u);  // twice is harmless
    // Closing the door makes the same image ready again, with the position back at the start of
    // track 1.
    ASSERT_EQ(mci("set unidcd door closed").code, 0u);
    EXPECT_EQ(text("status unidcd ready"), "true");
    EXPECT_EQ(text("status unidcd number of tracks"), "3");
    EXPECT_EQ(text("status unidcd position"), "01:00:00:00");
    ASSERT_EQ(mci("play unidcd from 3").code, 0u);
    EXPECT_EQ(text("status unidcd current track"), "3");
    // Opening the door only sets a flag: the cue sheet is still on disk.
    EXPECT_TRUE(std::filesystem::exists(cue));
}

TEST_F(MciCd, DriveLettersAndMissingDiscs) {
    // A lower-case letter with no backslash reaches the same D mapping.
    EXPECT_EQ(mci("open d: type cdaudio alias um").code, 0u);
    EXPECT_EQ(text("status um number of tracks"), "3");
    // A letter mapped to nothing there: the drive opens and says it is not ready.
    ASSERT_EQ(mci("open E:\\ type cdaudio alias dois").code, 0u);
    // E's sheet was never written, so the drive opens but is not ready.
    EXPECT_EQ(text("status dois ready"), "false");
    EXPECT_EQ(mci("status dois number of tracks").code, MCIERR_DEVICE_NOT_READY);
    EXPECT_EQ(mci("play dois").code, MCIERR_DEVICE_NOT_READY);
    // A name that is not a drive letter is refused at open.
    EXPECT_EQ(mci("open xyz type cdaudio alias tres").code, MCIERR_INVALID_DEVICE_NAME);
    // The default drive always opens, with or without a drive in the machine.
    ASSERT_EQ(mci("open cdaudio alias unidcd").code, 0u);
    EXPECT_EQ(mci("status unidcd ready").code, 0u);
    EXPECT_EQ(mci("close all").code, 0u);
    // The close of all devices also closed the alias opened first.
    EXPECT_EQ(mci("status um ready").code, MCIERR_INVALID_DEVICE_NAME);
}

}  // namespace

namespace {

using namespace mcitest;
using namespace platform;

// Real rips: the sheet and its data have different names, the FILE line may carry a folder of
// another system and another case. Track 2 of each plays its own tone.
TEST_F(MciTest, ASheetPlaysTheDataItsFileLineNames) {
    // The fixture writes a sheet and disc.bin. Renaming the data and dropping the sheet's first
    // line leaves the track lines to pair with each case's own FILE line.
    std::string made = fixtures::makeCdImage(dir.path(), {440, 880, 1320});
    ASSERT_FALSE(made.empty());
    std::filesystem::rename(dir.file("disc.bin"), dir.file("Meu Disco (1).bin"));
    std::ifstream in(made);
    std::string sheet((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(made);
    const std::string tracks = sheet.substr(sheet.find('\n') + 1);
    // The last one lies under a folder with accents, named in a UTF-8 TELUVA.INI.
    const std::string accented = "\xC3\x81rea de Trabalho";
    std::filesystem::create_directory(dir.file(accented));
    // The data is copied beside the sheet in the accented folder, so the FILE name there resolves
    // against the sheet's own folder.
    std::filesystem::copy_file(dir.file("Meu Disco (1).bin"),
                               dir.file(accented + "/Meu Disco (1).bin"));
    const struct {
        std::string cue;
        std::string fileLine;
    } cases[] = {
        {"good.cue", "FILE \"Meu Disco (1).bin\" BINARY\n"},
        {"OUTRO.CUE", "FILE \"C:\\rips\\meu disco (1).BIN\" BINARY\r\n"},
        {accented + "/disco.cue", "FILE \"Meu Disco (1).bin\" BINARY\n"},
    };
    // Each case rewrites both the sheet and the INI, opens, plays from track 2 and checks that
    // track 2's tone came out.
    for (const auto& c : cases) {
        std::ofstream(dir.file(c.cue)) << c.fileLine << tracks;
        // TELUVA.INI is written over on every round, so D always names the current case's sheet.
        std::ofstream(dir.file("TELUVA.INI")) << "[CDAUDIO]\nD=" << dir.file(c.cue) << "\n";
        setenv("TELUVA_WINDIR", dir.path().c_str(), 1);
        const std::string raw = dir.file("cd.raw");
        mci_testing::setMediaOptions(captured(raw));
        ASSERT_EQ(mci("open D: type cdaudio alias unidcd").code, 0u) << c.cue;
        EXPECT_EQ(text("status unidcd ready"), "true") << c.cue;
        EXPECT_EQ(text("status unidcd number of tracks"), "3") << c.cue;
        ASSERT_EQ(mci("set unidcd time format tmsf").code, 0u);
        ASSERT_EQ(mci("play unidcd from 2").code, 0u) << c.cue;
        ASSERT_TRUE(fixtures::waitFor([] { return text("status unidcd mode") == "stopped"; }));
        ASSERT_EQ(mci("close unidcd").code, 0u);
        auto samples = fixtures::leftChannel(fixtures::readBytes(raw));
        ASSERT_GT(samples.size(), 44100u * 2) << c.cue;
        // As above, the window runs from 0.1 s to 2 s, inside track 2.
        std::vector<int16_t> first(samples.begin() + 4410, samples.begin() + 44100 * 2);
        EXPECT_EQ(fixtures::dominantTone(first, {440, 880, 1320}), 880) << c.cue;
    }
    unsetenv("TELUVA_WINDIR");
}

// A sheet the library cannot read is not read again at every question (each failed read costs
// memory inside the library); a sheet that changes, or a door shut again, is read anew.
TEST_F(MciTest, ABadSheetIsNotReadAgainAtEveryQuestion) {
    const std::string cue = dir.file("mau.cue");
    // An index of 99:99:99 makes the sheet unreadable.
    std::ofstream(cue) << "FILE \"mau.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 99:99:99\n";
    std::ofstream(dir.file("TELUVA.INI")) << "[CDAUDIO]\nD=" << cue << "\n";
    setenv("TELUVA_WINDIR", dir.path().c_str(), 1);
    ASSERT_EQ(mci("open D: type cdaudio alias unidcd").code, 0u);
    // Reads of the sheet are counted from here on.
    const int before = mci_testing::cdOpenCount();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(text("status unidcd ready"), "false");
        EXPECT_EQ(mci("status unidcd number of tracks").code, MCIERR_DEVICE_NOT_READY);
    }
    // Forty questions over twenty rounds lead to at most one read.
    EXPECT_LE(mci_testing::cdOpenCount() - before, 1);
    ASSERT_EQ(mci("set unidcd door open").code, 0u);
    // Shutting the door again allows one more read, so the total may reach two.
    ASSERT_EQ(mci("set unidcd door closed").code, 0u);
    EXPECT_EQ(text("status unidcd ready"), "false");
    EXPECT_LE(mci_testing::cdOpenCount() - before, 2);
    // The sheet mended: the next question reads it.
    const std::string good = fixtures::makeCdImage(dir.path(), {440});
    std::filesystem::rename(good, cue);
    std::filesystem::rename(dir.file("disc.bin"), dir.file("mau.bin"));
    // The changed sheet is read at the next question.
    EXPECT_EQ(text("status unidcd ready"), "true");
    EXPECT_EQ(text("status unidcd number of tracks"), "1");
    ASSERT_EQ(mci("close unidcd").code, 0u);
    unsetenv("TELUVA_WINDIR");
}

// Opens the FIFOs for writing if the test has not ended in 20 s, and every second after: a reader
// stuck in its open of one gets the end of the file, and the test its failure instead of hanging.
class FifoWatch {
  public:
    // The thread sleeps 20 s, or until end() is called. After that, while the test is still
    // running, it opens each FIFO every second.
    explicit FifoWatch(std::vector<std::string> fifos) : fifos_(std::move(fifos)) {
        thread_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            auto wait = std::chrono::seconds(20);
            // The predicate makes a spurious wakeup go back to waiting. The wait returns true only
            // once ended_ is set.
            while (!done_.wait_for(lock, wait, [this] { return ended_; })) {
                for (const auto& f : fifos_) {
                    // A write-only, non-blocking open succeeds only when some reader holds the
                    // FIFO open. Closing it at once gives that reader end of file.
                    int fd = open(f.c_str(), O_WRONLY | O_NONBLOCK);  // fails with no reader
                    if (fd >= 0) {
                        unblocked_ = true;
                        close(fd);
                    }
                }
                // Only the first wait is 20 s; every later round comes one second after the last.
                wait = std::chrono::seconds(1);
            }
        });
    }
    // True when a reader had to be let go.
    bool end() {
        {
            // ended_ is set under the lock so the thread's predicate cannot miss it.
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        done_.notify_all();
        thread_.join();
        // The value is read after the join, so every write the thread made is visible.
        return unblocked_;
    }

  private:
    std::vector<std::string> fifos_;
    std::mutex mutex_;
    std::condition_variable done_;
    // Both flags are written and read under mutex_, apart from the final read after the join.
    bool ended_ = false;
    bool unblocked_ = false;
    std::thread thread_;
};

// A FIFO where the disc's data or the drive should be: no disc, at once. libcdio would wait in
// its open of the FIFO for a writer that never comes.
TEST_F(MciTest, AFifoForADiscIsNoDiscAndHoldsNothing) {
    // D's sheet names a FIFO as its data file, and E's drive path is itself a FIFO.
    const std::string cue = dir.file("fila.cue");
    std::ofstream(cue) << "FILE \"fila.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    ASSERT_EQ(mkfifo(dir.file("fila.bin").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.file("drive").c_str(), 0600), 0);
    std::ofstream(dir.file("TELUVA.INI")) << "[CDAUDIO]\nD=" << cue << "\nE=" << dir.file("drive")
                                          << "\n";
    setenv("TELUVA_WINDIR", dir.path().c_str(), 1);
    // The watch starts before any open, so a device stuck in a FIFO is released and the test fails
    // instead of hanging.
    FifoWatch watch({dir.file("fila.bin"), dir.file("drive")});
    for (const char* letter : {"D", "E"}) {
        ASSERT_EQ(mci(std::string("open ") + letter + ": type cdaudio alias cd").code, 0u);
        // Each letter must report no disc at once.
        EXPECT_EQ(text("status cd ready"), "false") << letter;
        EXPECT_EQ(mci("play cd").code, MCIERR_DEVICE_NOT_READY) << letter;
        ASSERT_EQ(mci("close cd").code, 0u);
    }
    // A true result means a reader had to be released, so the CD layer blocked in a FIFO.
    EXPECT_FALSE(watch.end()) << "the CD layer waited in a FIFO";
    unsetenv("TELUVA_WINDIR");
}

}  // namespace
