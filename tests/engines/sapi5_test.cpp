// The SAPI 5 and SAPI 5.4 bridges on a real speech-dispatcher server that each test starts for
// itself (own socket and configuration, espeak-ng module, sound into libao's null driver).
#include <gtest/gtest.h>
#include <libspeechd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "console/testing.h"
#include "engines/TLSAPI54.h"
#include "engines/sapi5_unit.h"
#include "engines/tlSapi5.h"
#include "engines/tlsapi.h"
#include "engines/tlsapi_testing.h"
#include "support/engine_wait.h"
#include "support/speechd_server.h"

namespace {

using engine_test::pumpUntil;
using Clock = std::chrono::steady_clock;

// Long enough that the server is still at it when the test acts.
std::string longText() {
    // Sixty copies of one sentence.
    std::string t;
    for (int i = 0; i < 60; ++i)
        t += "Esta frase comprida faz parte de um texto que o servidor leva tempo para dizer. ";
    return t;
}

// Milliseconds since t on the steady clock, used to bound how long a call kept the test waiting.
int64_t msSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// SetUp starts a private server for each test and fails the test if it does not come up. TearDown
// ends both bridges and the unit so that no voice outlives the test.
class Sapi5Test : public ::testing::Test {
  protected:
    void SetUp() override {
        TlCrt::testing::reset();
        tlsapi::testing::reset();
        ASSERT_TRUE(server_.start()) << "speech-dispatcher did not start";
    }
    void TearDown() override {
        tlSapi5::sapi5End();
        TLSAPI54::sapi54End();
        sapi5unit::end(unit_);
        tlsapi::testing::reset();
    }
    speechd_test::PrivateServer server_;
    sapi5unit::Sapi5State unit_;
};

// Voice 2 is kept as asked. Zero, a negative number and one past the count all fall back to voice
// 1.
TEST_F(Sapi5Test, VoicesAreTheServersAndAVoiceOutOfRangeIsTheFirst) {
    ASSERT_TRUE(sapi5unit::start(unit_, platform::sapi5::VoiceClass::Sapi5, 2, 5, ""));
    EXPECT_GT(unit_.voiceCount, 1);
    EXPECT_EQ(unit_.voiceNumber, 2);
    for (int voice : {0, -3, unit_.voiceCount + 1}) {
        ASSERT_TRUE(sapi5unit::start(unit_, platform::sapi5::VoiceClass::Sapi5, voice, 5, ""));
        EXPECT_EQ(unit_.voiceNumber, 1) << voice;
    }
    // A rate the voice refuses is no failure.
    EXPECT_TRUE(sapi5unit::start(unit_, platform::sapi5::VoiceClass::Sapi5, 1, 15, ""));
}

TEST_F(Sapi5Test, TheVoiceListIsAllTheServersVoicesBrazilianPortugueseFirst) {
    using Voice = std::pair<std::string, std::string>;
    std::vector<Voice> theirs;
    char* error = nullptr;
    // The server is asked directly for its voices, as the reference list. free on a null error
    // text does nothing.
    SPDConnection* c = spd_open2("test", "list", nullptr, SPD_MODE_SINGLE, nullptr, 0, &error);
    free(error);
    ASSERT_NE(c, nullptr);
    SPDVoice** list = spd_list_synthesis_voices(c);
    for (SPDVoice** v = list; v != nullptr && *v != nullptr; ++v)
        theirs.emplace_back((*v)->name, (*v)->language);
    free_spd_voices(list);
    spd_close(c);

    auto voice = platform::sapi5::createVoice(platform::sapi5::VoiceClass::Sapi5);
    ASSERT_TRUE(voice);
    std::vector<platform::sapi5::VoiceToken> tokens;
    ASSERT_EQ(voice->GetVoices(tokens), platform::sapi5::kOk);
    ASSERT_FALSE(tokens.empty());
    // Brazilian Portuguese must come first in the bridge's list. Both lists are sorted before
    // comparing, so any other order in them does not count.
    EXPECT_EQ(tokens.front().language, "pt-BR");
    std::vector<Voice> ours;
    for (const auto& t : tokens) ours.emplace_back(t.name, t.language);
    std::sort(theirs.begin(), theirs.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_GT(ours.size(), 1u);
    EXPECT_TRUE(ours == theirs) << ours.size() << " voices against the server's " << theirs.size();
}

TEST_F(Sapi5Test, SpeechRunsOnUntilTheServerSaysItEnded) {
    // Kinds 5 and 54 are the two bridges. Right after the long text is sent the engine is busy,
    // and it stays busy until the server reports the end.
    for (int kind : {5, 54}) {
        ASSERT_TRUE(tlsapi::engineStart(1, 0, 0, kind, "")) << kind;
        tlsapi::engineSpeak(longText());
        EXPECT_TRUE(tlsapi::engineBusy(false)) << kind;
        EXPECT_TRUE(pumpUntil([] { return !tlsapi::engineBusy(false); })) << kind;
        // Nothing said, and a stop with nothing said: not busy.
        tlsapi::engineSpeak("");
        EXPECT_TRUE(pumpUntil([] { return !tlsapi::engineBusy(false); }, 5000)) << kind;
        tlsapi::engineStop();
        EXPECT_FALSE(tlsapi::engineBusy(false)) << kind;
        tlsapi::engineEnd();
    }
}

// Each unit has its own voice, so stopping the SAPI 5.4 unit, which said nothing, must leave the
// SAPI 5 unit speaking. Its own stop clears busy within 3 seconds, and it can speak again
// afterwards.
TEST_F(Sapi5Test, StopCancelsAndEachUnitKeepsItsOwnVoice) {
    ASSERT_TRUE(tlSapi5::sapi5Start(1, 0, ""));
    ASSERT_TRUE(TLSAPI54::sapi54Start(1, 0, ""));
    tlSapi5::sapi5Speak(longText());
    EXPECT_TRUE(tlSapi5::sapi5Busy());
    // The other unit has said nothing, and stopping it leaves this one speaking.
    EXPECT_FALSE(TLSAPI54::sapi54Busy());
    TLSAPI54::sapi54Stop();
    EXPECT_TRUE(tlSapi5::sapi5Busy());
    const auto t = Clock::now();
    tlSapi5::sapi5Stop();
    EXPECT_TRUE(pumpUntil([] { return !tlSapi5::sapi5Busy(); }, 3000));
    EXPECT_LT(msSince(t), 3000);
    // Ready for more.
    tlSapi5::sapi5Speak(longText());
    EXPECT_TRUE(tlSapi5::sapi5Busy());
    tlSapi5::sapi5Stop();
    EXPECT_TRUE(pumpUntil([] { return !tlSapi5::sapi5Busy(); }, 3000));
}

// Once sapi5End has returned, the unit is not busy, even though the long text had only just
// started.
TEST_F(Sapi5Test, EndWaitsForTheVoiceToFinish) {
    ASSERT_TRUE(tlSapi5::sapi5Start(1, 0, ""));
    tlSapi5::sapi5Speak(longText());
    ASSERT_TRUE(tlSapi5::sapi5Busy());
    tlSapi5::sapi5End();
    EXPECT_FALSE(tlSapi5::sapi5Busy());
}

// With the server stopped, starting either kind fails, and does so within 6 seconds.
TEST_F(Sapi5Test, NoServerMeansNoStartAndNoWait) {
    server_.stop();
    for (int kind : {5, 54}) {
        const auto t = Clock::now();
        EXPECT_FALSE(tlsapi::engineStart(1, 0, 0, kind, "")) << kind;
        EXPECT_LT(msSince(t), 6000) << kind;
    }
}

// Killing the server in the middle of a text must clear busy within 5 seconds. Later speak, stop
// and end calls return without the server, all within those same 5 seconds counted from the kill.
TEST_F(Sapi5Test, AServerThatDiesWhileSpeakingIsNoLongerBusy) {
    ASSERT_TRUE(tlSapi5::sapi5Start(1, 0, ""));
    tlSapi5::sapi5Speak(longText());
    ASSERT_TRUE(tlSapi5::sapi5Busy());
    server_.kill();
    const auto t = Clock::now();
    EXPECT_TRUE(pumpUntil([] { return !tlSapi5::sapi5Busy(); }, 5000));
    // Speaking and stopping go on without it, answered at once.
    tlSapi5::sapi5Speak("Ninguém ouve.");
    tlSapi5::sapi5Stop();
    EXPECT_FALSE(tlSapi5::sapi5Busy());
    tlSapi5::sapi5End();
    EXPECT_LT(msSince(t), 5000);
}

// A frozen server gets no answer to the start, which must give up within 15 seconds. Thawing it
// lets the next start succeed.
TEST_F(Sapi5Test, AServerThatStopsAnsweringHoldsNothingForLong) {
    // Not answering from the start: the start gives up.
    server_.freeze();
    auto t = Clock::now();
    EXPECT_FALSE(tlSapi5::sapi5Start(1, 0, ""));
    EXPECT_LT(msSince(t), 15000);
    server_.thaw();

    // Not answering while speaking: the stop gives up, and the voice counts as silent.
    ASSERT_TRUE(TLSAPI54::sapi54Start(1, 0, ""));
    TLSAPI54::sapi54Speak(longText());
    // The server is frozen while the long text is being spoken, so the stop, the speak and the end
    // that follow must each give up on their own.
    server_.freeze();
    t = Clock::now();
    TLSAPI54::sapi54Stop();
    EXPECT_FALSE(TLSAPI54::sapi54Busy());
    TLSAPI54::sapi54Speak("Outra.");
    TLSAPI54::sapi54End();
    EXPECT_LT(msSince(t), 5000);
}

// mkdtemp makes a folder of its own. A path given to the start sends the speech into a 16-bit mono
// WAVE file there instead of to the sound device.
TEST_F(Sapi5Test, AFileStreamGetsAValidWaveFile) {
    char pattern[] = "/tmp/sonateca-sapi5-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    const std::string path = (dir / "fala.wav").string();
    ASSERT_TRUE(TLSAPI54::sapi54Start(1, 0, path));
    TLSAPI54::sapi54Speak("Esta fala vai para um arquivo.");
    EXPECT_TRUE(pumpUntil([] { return !TLSAPI54::sapi54Busy(); }));
    TLSAPI54::sapi54End();
    const engine_test::WaveFile w = engine_test::readWave(path);
    EXPECT_TRUE(w.valid);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.channels, 1);
    EXPECT_GT(engine_test::loud(w.samples), 5000u);
    std::filesystem::remove_all(dir);
}

}  // namespace
