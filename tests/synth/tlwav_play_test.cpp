// Playing through the real SDL path (disk driver): what reaches the device, keys stopping sound,
// bad files, the two speed-up switches and the sharing of the device.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "console/testing.h"
#include "console/tlcrt.h"
#include "platform/pump/pump_sources.h"
#include "platform/waveout/audio_device.h"
#include "platform/waveout/waveout_testing.h"
#include "support/sound_capture.h"
#include "synth/tlwav.h"
#include "synth/tlwav_steps.h"
#include "synth/tlwav_testing.h"

namespace {

using sound_test::Bytes;
namespace wt = platform::waveout_testing;

// Presses a key once the device has taken `threshold` bytes of the sound.
struct KeyWhenPlayed : platform::PumpSource {
    explicit KeyWhenPlayed(uint64_t threshold) : threshold(threshold) {
        platform::addPumpSource(this);
    }
    ~KeyWhenPlayed() override { platform::removePumpSource(this); }
    int msUntilDue() override {
        if (fired) return -1;
        return wt::deviceOpen() && wt::bytesPlayed() >= threshold ? 0 : 1;
    }
    void service() override {
        fired = true;
        playedAtKey = wt::bytesPlayed();
        TlCrt::testing::pressKey(SDL_SCANCODE_X);
    }
    uint64_t threshold;
    bool fired = false;
    uint64_t playedAtKey = 0;
};

// Gives the audio device back after a few tries of the wave output to open it.
struct ReleaseLater : platform::PumpSource {
    ReleaseLater() {
        platform::claimAudioDevice(this);
        platform::addPumpSource(this);
    }
    ~ReleaseLater() override {
        platform::removePumpSource(this);
        platform::releaseAudioDevice(this);
    }
    int msUntilDue() override {
        return released ? -1 : std::max(0, 250 - int(SDL_GetTicks() - start));
    }
    void service() override {
        released = true;
        platform::releaseAudioDevice(this);
    }
    uint32_t start = SDL_GetTicks();
    bool released = false;
};

class TlwavPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TlCrt::testing::reset();
        tlwav::testing::reset();
        wt::clearOpenLog();
        TlCrt::openConsole();
    }
    void TearDown() override {
        tlwav::testing::reset();
        TlCrt::testing::reset();
    }
    std::string file(const std::string& name, const Bytes& bytes) {
        std::string path = capture.path(name);
        sound_test::writeFile(path, bytes);
        return path;
    }
    void waitForEnd() {
        while (tlwav::waveBusy()) TlCrt::waitMessage();
    }
    // The bytes of an 8-bit mono sound as the device gets them: the last byte of every piece
    // (but a full one) is silence.
    static Bytes asPlayed(Bytes samples, const std::vector<uint32_t>& pieces) {
        uint32_t at = 0;
        for (uint32_t p : pieces) {
            at += p;
            if (p != 65534) samples[at - 1] = 128;
        }
        return samples;
    }

    // Like contains, but a run of silence in the needle matches a run of any length: a loaded
    // machine may let the device run dry between two buffers, and the disk driver then writes
    // silence there. The samples and their order must still be exact.
    static bool containsAcrossGaps(const Bytes& haystack, const Bytes& needle) {
        auto squeeze = [](const Bytes& in) {
            Bytes out;
            for (uint8_t b : in)
                if (b != 128 || out.empty() || out.back() != 128) out.push_back(b);
            return out;
        };
        return sound_test::contains(squeeze(haystack), squeeze(needle));
    }

    sound_test::SoundCapture capture;
};

TEST_F(TlwavPlayTest, SamplesOfAFileReachTheDeviceUnchanged) {
    Bytes stereo;
    for (int i = 0; i < 4000; ++i) sound_test::put16(stereo, static_cast<uint16_t>(i * 37 + 5));
    EXPECT_EQ(tlwav::playWaveFile(file("s.wav", sound_test::waveImage(stereo, 44100, 16, 2))), 0);
    EXPECT_FALSE(tlwav::testing::deviceOpen());
    Bytes got = capture.bytes();
    EXPECT_TRUE(sound_test::contains(got, stereo));
    sound_test::keepCapture("played_file_16bit_stereo", got, 44100, 16, 2);

    Bytes mono = sound_test::tone8(3000);
    EXPECT_EQ(tlwav::playWaveFile(file("m.wav", sound_test::waveImage(mono, 44100))), 0);
    EXPECT_TRUE(sound_test::contains(capture.bytes(), asPlayed(mono, {3000})));
}

TEST_F(TlwavPlayTest, FilesArePlayedInTheirPieces) {
    // The last byte of each piece is silenced, which shows where the pieces were cut.
    struct Case {
        uint32_t length;
        std::vector<uint32_t> pieces;
    };
    for (const Case& c : {Case{65600, {65278, 322}}, Case{65534, {65534}},
                          Case{200000, {65534, 65534, 65534, 3398}}}) {
        Bytes samples = sound_test::tone8(c.length, 1, 113);
        EXPECT_EQ(tlwav::playWaveFile(file("p.wav", sound_test::waveImage(samples, 192000))), 0);
        Bytes got = capture.bytes();
        EXPECT_TRUE(sound_test::contains(got, asPlayed(samples, c.pieces))) << c.length;
        const size_t silenced = static_cast<size_t>(
            std::count_if(c.pieces.begin(), c.pieces.end(), [](uint32_t p) { return p != 65534; }));
        EXPECT_EQ(sound_test::countNot(got, 128), c.length - silenced) << c.length;
    }
}

TEST_F(TlwavPlayTest, AShortPieceFillsTheMinimumBufferWithSilence) {
    Bytes samples = sound_test::tone8(100, 1);
    ASSERT_EQ(tlwav::playWaveBuffer(samples.data(), 100, 11025, 8, 1), 0);
    const platform::WaveHeader& h = tlwav::testing::poolHeader(1);
    EXPECT_EQ(h.dwBufferLength, 256u);
    EXPECT_EQ(h.dwUser, 1u);
    const uint8_t* data = tlwav::testing::poolData(1);
    EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + 99, data));
    for (int i = 99; i < 256; ++i) EXPECT_EQ(data[i], 128) << i;
    waitForEnd();
    Bytes expected(samples.begin(), samples.begin() + 99);
    expected.resize(256, 128);
    EXPECT_TRUE(sound_test::contains(capture.bytes(), expected));

    // Other formats are padded with their own silence, and keep their last sample.
    ASSERT_EQ(tlwav::playWaveBuffer(samples.data(), 100, 11025, 16, 1), 0);
    data = tlwav::testing::poolData(2);
    EXPECT_EQ(tlwav::testing::poolHeader(2).dwBufferLength, 256u);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), data));
    for (int i = 100; i < 256; ++i) EXPECT_EQ(data[i], 0) << i;
    waitForEnd();
}

TEST_F(TlwavPlayTest, AKeyAlreadyWaitingPlaysNothingAndStaysQueued) {
    std::string path = file("k.wav", sound_test::waveImage(sound_test::tone8(2000), 11025));
    TlCrt::testing::pressKey(SDL_SCANCODE_Q);
    EXPECT_EQ(tlwav::playWaveFile(path), 0);
    EXPECT_EQ(tlwav::playWaveFile(capture.path("missing.wav")), 0);  // not even opened
    EXPECT_TRUE(wt::openLog().empty());
    ASSERT_TRUE(TlCrt::keyPressed());
    EXPECT_EQ(TlCrt::readKey(), 'q');
}

TEST_F(TlwavPlayTest, AKeyDuringALongSoundStopsItWithinAChunkAndStaysQueued) {
    // Slow chunks, so that the stop has a whole chunk's time to happen.
    setenv("SDL_DISKAUDIODELAY", "150", 1);
    std::string path = file("long.wav", sound_test::waveImage(sound_test::tone8(200000), 11025));
    KeyWhenPlayed key(1);
    EXPECT_EQ(tlwav::playWaveFile(path), 0);
    ASSERT_TRUE(key.fired);
    EXPECT_FALSE(tlwav::testing::deviceOpen());
    EXPECT_EQ(tlwav::testing::queuedCount(), 0);
    const uint32_t chunk = 512;
    Bytes got = capture.bytes();
    sound_test::keepCapture("key_cuts_long_sound", got, 11025);
    size_t heard = sound_test::countNot(got, 128);
    EXPECT_GE(heard, key.playedAtKey);
    EXPECT_LE(heard, key.playedAtKey + chunk);
    ASSERT_TRUE(TlCrt::keyPressed());
    EXPECT_EQ(TlCrt::readKey(), 'x');
}

TEST_F(TlwavPlayTest, FilesThatCannotBePlayed) {
    using sound_test::appendChunk;
    auto riff = [](const char* tag, const char* form) {
        Bytes v;
        sound_test::putId(v, tag);
        sound_test::put32(v, 0);
        sound_test::putId(v, form);
        return v;
    };
    Bytes fmt = sound_test::formatRecord(44100, 8, 1);
    Bytes noFmt = riff("RIFF", "WAVE");
    appendChunk(noFmt, "LIST", Bytes(4, 0));
    appendChunk(noFmt, "fmt ", fmt);
    appendChunk(noFmt, "data", sound_test::tone8(100));
    Bytes noData = riff("RIFF", "WAVE");
    appendChunk(noData, "fmt ", fmt);
    appendChunk(noData, "LIST", Bytes(4, 0));
    Bytes pastEnd = riff("RIFF", "WAVE");
    appendChunk(pastEnd, "fmt ", fmt);
    sound_test::putId(pastEnd, "LIST");
    sound_test::put32(pastEnd, 100000);
    Bytes shortRecord = riff("RIFF", "WAVE");
    appendChunk(shortRecord, "fmt ", Bytes(fmt.begin(), fmt.begin() + 14));
    appendChunk(shortRecord, "data", sound_test::tone8(100));
    struct Case {
        const char* name;
        Bytes bytes;
    };
    for (const Case& c :
         {Case{"no fmt first", noFmt}, Case{"no data", noData}, Case{"chunk past the end", pastEnd},
          Case{"short record", shortRecord}, Case{"short file", Bytes{'R', 'I', 'F', 'F', 0}},
          Case{"empty", Bytes{}}}) {
        // An earlier sound is still playing: the refusal waits for its end.
        Bytes earlier = sound_test::tone8(4000);
        ASSERT_EQ(tlwav::playWaveBuffer(earlier.data(), 4000, 44100, 8, 1), 0);
        EXPECT_EQ(tlwav::playWaveFile(file("bad.wav", c.bytes)), -1) << c.name;
        EXPECT_EQ(tlwav::testing::queuedCount(), 0) << c.name;
        EXPECT_FALSE(tlwav::testing::deviceOpen()) << c.name;
    }
}

TEST_F(TlwavPlayTest, AMissingFileReturnsAtOnceWhileEarlierSoundPlays) {
    Bytes earlier = sound_test::tone8(40000);
    ASSERT_EQ(tlwav::playWaveBuffer(earlier.data(), 40000, 11025, 8, 1), 0);
    EXPECT_EQ(tlwav::playWaveFile(capture.path("missing.wav")), -1);
    EXPECT_EQ(tlwav::playWaveFile(capture.dir().string()), -1);  // a folder
    // A FIFO would wait for a writer for ever: it is refused like a folder.
    ASSERT_EQ(mkfifo(capture.path("fifo.wav").c_str(), 0600), 0);
    EXPECT_EQ(tlwav::playWaveFile(capture.path("fifo.wav")), -1);
    EXPECT_GT(tlwav::testing::queuedCount(), 0);
    EXPECT_TRUE(tlwav::testing::deviceOpen());
}

TEST_F(TlwavPlayTest, IdentifiersInAnyCaseAndOddLayoutsAreAccepted) {
    using sound_test::appendChunk;
    Bytes samples = sound_test::tone8(1500, 30);
    Bytes v;
    sound_test::putId(v, "riff");
    sound_test::put32(v, 0);
    sound_test::putId(v, "AVI ");
    Bytes record = sound_test::formatRecord(44100, 8, 1);
    record.resize(70000, 0);  // a format record bigger than the file buffer
    appendChunk(v, "FMT ", record);
    appendChunk(v, "LIST", Bytes(3, 7));       // odd length, no pad byte
    appendChunk(v, "junk", Bytes(100000, 9));  // bigger than the file buffer
    appendChunk(v, "Data", samples);
    EXPECT_EQ(tlwav::playWaveFile(file("odd.wav", v)), 0);
    EXPECT_TRUE(sound_test::contains(capture.bytes(), asPlayed(samples, {1500})));
}

TEST_F(TlwavPlayTest, RaisedRateAndCutPeriods) {
    tlwav::waveRaiseRate = true;
    Bytes mono = sound_test::tone8(500);
    EXPECT_EQ(tlwav::playWaveFile(file("r.wav", sound_test::waveImage(mono, 11025))), 0);
    ASSERT_EQ(wt::openLog().size(), 1u);
    EXPECT_EQ(wt::openLog()[0].samplesPerSec, 16537u);

    tlwav::waveRaiseRate = false;
    tlwav::waveCutPeriods = true;
    Bytes sixteen;
    for (int i = 0; i < 600; ++i) sound_test::put16(sixteen, static_cast<uint16_t>(i * 50));
    EXPECT_EQ(tlwav::playWaveFile(file("m16.wav", sound_test::waveImage(sixteen, 44100, 16, 1))),
              0);
    EXPECT_EQ(wt::openLog().back().bitsPerSample, 8);
    Bytes high;  // under 1,000 samples: converted, not shortened
    for (int i = 0; i < 600; ++i) high.push_back(static_cast<uint8_t>(((i * 50) >> 8) ^ 0x80));
    high.back() = 128;
    EXPECT_TRUE(sound_test::contains(capture.bytes(), high));

    Bytes stereo;
    for (int i = 0; i < 3000; ++i) sound_test::put16(stereo, static_cast<uint16_t>(i * 11 + 3));
    EXPECT_EQ(tlwav::playWaveFile(file("s16.wav", sound_test::waveImage(stereo, 44100, 16, 2))), 0);
    EXPECT_EQ(wt::openLog().back().bitsPerSample, 16);
    EXPECT_EQ(wt::openLog().back().channels, 2);
    EXPECT_TRUE(sound_test::contains(capture.bytes(), stereo));

    Bytes shortMono = sound_test::tone8(999);
    EXPECT_EQ(tlwav::playWaveFile(file("m8.wav", sound_test::waveImage(shortMono, 44100))), 0);
    EXPECT_TRUE(sound_test::contains(capture.bytes(), asPlayed(shortMono, {999})));
}

TEST_F(TlwavPlayTest, OneFormatSharesTheDeviceAnotherWaitsForTheEnd) {
    Bytes a = sound_test::tone8(30000), b = sound_test::tone8(3000, 150);
    ASSERT_EQ(tlwav::playWaveBuffer(a.data(), 30000, 22050, 8, 1), 0);
    ASSERT_EQ(tlwav::playWaveBuffer(b.data(), 3000, 22050, 8, 1), 0);
    waitForEnd();
    EXPECT_EQ(wt::openLog().size(), 1u);
    Bytes both = asPlayed(a, {30000});
    Bytes second = asPlayed(b, {3000});
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_TRUE(containsAcrossGaps(capture.bytes(), both));

    ASSERT_EQ(tlwav::playWaveBuffer(a.data(), 30000, 22050, 8, 1), 0);
    Bytes c(2000, 0x22);
    ASSERT_EQ(tlwav::playWaveBuffer(c.data(), 2000, 22050, 16, 1), 0);
    // The first sound had ended (every buffer back) before the device reopened.
    ASSERT_EQ(wt::openLog().size(), 3u);
    EXPECT_EQ(wt::openLog()[2].bitsPerSample, 16);
    EXPECT_EQ(tlwav::testing::queuedCount(), 1);
    waitForEnd();
}

TEST_F(TlwavPlayTest, ADeviceInUseIsTriedAgain) {
    ReleaseLater other;
    Bytes a = sound_test::tone8(1000);
    EXPECT_EQ(tlwav::playWaveBuffer(a.data(), 1000, 44100, 8, 1), 0);
    EXPECT_TRUE(other.released);
    EXPECT_TRUE(tlwav::testing::deviceOpen());
    waitForEnd();
}

TEST_F(TlwavPlayTest, APieceWithNoFreeBufferIsGivenUpAfterTwoSeconds) {
    // Slow chunks: none of the four buffers comes back in time.
    setenv("SDL_DISKAUDIODELAY", "150", 1);
    ASSERT_EQ(tlwav::selectWaveFormat(11025, 8, 1), 0);
    Bytes piece = sound_test::tone8(65534);
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(tlwav::queueWaveChunk(piece.data(), 65534)) << i;
    EXPECT_EQ(tlwav::testing::queuedCount(), 4);
    const uint32_t start = SDL_GetTicks();
    EXPECT_FALSE(tlwav::queueWaveChunk(piece.data(), 65534));
    EXPECT_GE(SDL_GetTicks() - start, 1900u);
    EXPECT_EQ(tlwav::testing::queuedCount(), 4);
    EXPECT_EQ(tlwav::testing::lastBuffer(), 4);
    tlwav::stopWave();
    EXPECT_EQ(tlwav::testing::queuedCount(), 0);
    EXPECT_FALSE(tlwav::testing::deviceOpen());
    // Without a device a piece is given up at once and nothing stays counted.
    EXPECT_FALSE(tlwav::queueWaveChunk(piece.data(), 100));
    EXPECT_EQ(tlwav::testing::queuedCount(), 0);
    EXPECT_EQ(tlwav::testing::lastBuffer(), 4);
}

TEST_F(TlwavPlayTest, ABufferTheDeviceCannotGiveBackHaltsWithItsTextUntilEnter) {
    Bytes samples = sound_test::tone8(100);
    ASSERT_EQ(tlwav::playWaveBuffer(samples.data(), 100, 11025, 8, 1), 0);
    waitForEnd();
    // A notice for a buffer that is not in the pool is ignored.
    platform::WaveHeader stranger;
    stranger.dwUser = 1;
    tlwav::waveDoneHandler(&stranger);
    tlwav::waveDoneHandler(nullptr);

    // A late notice for pool buffer 1, with the device already closed.
    TlCrt::testing::pressKey(SDL_SCANCODE_RETURN);
    tlwav::waveDoneHandler(const_cast<platform::WaveHeader*>(&tlwav::testing::poolHeader(1)));
    EXPECT_FALSE(TlCrt::keyPressed());  // the Enter ended the halt
    const std::string text = "Specified device handle is invalid.";
    const uint8_t* screen = TlCrt::screenChars();
    ASSERT_NE(screen, nullptr);
    std::string firstRow(reinterpret_cast<const char*>(screen), text.size());
    EXPECT_EQ(firstRow, text);
    EXPECT_EQ(tlwav::testing::queuedCount(), 0);
}

TEST_F(TlwavPlayTest, WithoutASoundDeviceTheProgramGoesOnSilently) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string path = file("n.wav", sound_test::waveImage(sound_test::tone8(1000), 11025));
    EXPECT_EQ(tlwav::playWaveFile(path), platform::MMSYSERR_NODRIVER);
    Bytes a = sound_test::tone8(100);
    EXPECT_EQ(tlwav::playWaveBuffer(a.data(), 100, 11025, 8, 1), platform::MMSYSERR_NODRIVER);
    EXPECT_FALSE(tlwav::waveBusy());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    EXPECT_EQ(tlwav::playWaveFile(path), 0);
}

}  // namespace
