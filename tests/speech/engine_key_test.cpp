// A key pressed while an external engine speaks: the next busy test stops the engine, and the
// key stays queued for whoever reads next. On the real engines: espeak-ng in the program (its
// sound on the wave device), and a private speech-dispatcher server.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "console/testing.h"
#include "console/tlcrt.h"
#include "engines/tlsapi.h"
#include "engines/tlsapi4_testing.h"
#include "engines/tlsapi_testing.h"
#include "platform/waveout/waveout_testing.h"
#include "speech/tlwin.h"
#include "support/engine_wait.h"
#include "support/key_when_playing.h"
#include "support/pipe_capture.h"
#include "support/speechd_server.h"

namespace {

std::string longText() {
    std::string t;
    for (int i = 0; i < 40; ++i)
        t += "Uma frase longa que o motor de fala ainda diz quando a tecla vem. ";
    return t;
}

class EngineKeyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TlCrt::testing::reset();
        tlsapi::testing::reset();
        TlCrt::openConsole();
    }
    void TearDown() override {
        tlsapi::engineEnd();
        tlwin::externalEngineActive = false;
        tlsapi::testing::reset();
        TlCrt::testing::reset();
    }
    void start(int kind) {
        ASSERT_TRUE(tlsapi::engineStart(1, 0, 0, kind, "")) << kind;
        tlwin::externalEngineActive = true;
    }
    // The program's wait for speech, bounded here; true when it ended.
    static bool waitForSpeech() {
        return engine_test::pumpUntil([] { return !tlwin::speechBusy(); }, 20000);
    }
    static void expectKeyKeptAndEngineQuiet() {
        EXPECT_FALSE(tlsapi::engineBusy(false));
        EXPECT_TRUE(TlCrt::keyPressed());
        EXPECT_EQ(TlCrt::readKey(), 'x');
    }
};

TEST_F(EngineKeyTest, Sapi4IsSilencedAtTheKey) {
    sound_test::PipeCapture capture;
    start(4);
    sound_test::KeyWhenPlaying key;
    tlsapi::engineSpeak(longText());
    ASSERT_TRUE(waitForSpeech());
    EXPECT_TRUE(key.fired);
    namespace wt = platform::waveout_testing;
    EXPECT_EQ(wt::bytesPlayed(), wt::bytesWritten()) << "sound still queued after the key";
    expectKeyKeptAndEngineQuiet();

    // While a key waits, no text is sent at all.
    const int sent = tlsapi4::testing::textsSent();
    TlCrt::testing::pressKey(SDL_SCANCODE_X);
    ASSERT_TRUE(TlCrt::keyPressed());
    tlsapi::engineSpeak("Nada disto se ouve.");
    EXPECT_EQ(tlsapi4::testing::textsSent(), sent);
    EXPECT_FALSE(tlsapi::engineBusy(false));
    EXPECT_EQ(TlCrt::readKey(), 'x');
}

TEST_F(EngineKeyTest, Sapi5AndSapi54AreCancelledAtTheKey) {
    speechd_test::PrivateServer server;
    ASSERT_TRUE(server.start());
    for (int kind : {5, 54}) {
        start(kind);
        tlsapi::engineSpeak(longText());
        ASSERT_TRUE(tlsapi::engineBusy(false)) << kind;
        TlCrt::testing::pressKey(SDL_SCANCODE_X);
        ASSERT_TRUE(waitForSpeech()) << kind;
        EXPECT_TRUE(engine_test::pumpUntil([] { return !tlsapi::engineBusy(false); }, 3000));
        expectKeyKeptAndEngineQuiet();
        tlsapi::engineEnd();
    }
}

}  // namespace
