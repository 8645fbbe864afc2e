// The engine dispatch routes each operation to the bridge of the kind that was started.
#include <gtest/gtest.h>

#include "console/testing.h"
#include "engines/tlsapi.h"
#include "engines/tlsapi_testing.h"
#include "support/fake_engine.h"

namespace {

using tlsapi::EngineFamily;

// Dispatch state is reset before and after each test, so every test begins from the default kind
// and the default bridges.
class TlsapiDispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TlCrt::testing::reset();
        tlsapi::testing::reset();
    }
    void TearDown() override { tlsapi::testing::reset(); }
};

// The default kind is 4. With a family's bridge removed the start fails, yet the kind is still
// recorded, and busy, speak, stop and end do nothing without error.
TEST_F(TlsapiDispatchTest, AKindWithoutAnEngineFailsToStartAndAnswersNothing) {
    EXPECT_EQ(tlsapi::engineKind, 4);
    for (int kind : {3, 4, 5, 54}) {
        tlsapi::testing::setBridge(tlsapi::familyOf(kind), nullptr);
        EXPECT_FALSE(tlsapi::engineStart(0, 0, 0, kind, "")) << kind;
        EXPECT_EQ(tlsapi::engineKind, kind);
        EXPECT_FALSE(tlsapi::engineBusy(false));
        tlsapi::engineSpeak("nada");
        tlsapi::engineStop();
        tlsapi::engineEnd();
    }
}

TEST_F(TlsapiDispatchTest, EachKindReachesItsBridge) {
    struct Case {
        int kind;
        EngineFamily family;
    };
    // Kinds 0, 1, 4 and 7 all reach the SAPI 4 bridge. Kind 3 reaches the voice package, and 5 and
    // 54 reach their own bridges.
    for (const Case& c : {Case{3, EngineFamily::VoicePackage}, Case{5, EngineFamily::Sapi5},
                          Case{54, EngineFamily::Sapi54}, Case{0, EngineFamily::Sapi4},
                          Case{1, EngineFamily::Sapi4}, Case{4, EngineFamily::Sapi4},
                          Case{7, EngineFamily::Sapi4}}) {
        // Each case installs the fake again, so its counts start from zero.
        fake_engine::install();
        ASSERT_TRUE(tlsapi::engineStart(1, 2, 3, c.kind, "")) << c.kind;
        tlsapi::engineSpeak("texto");
        tlsapi::engineBusy(false);
        tlsapi::engineStop();
        tlsapi::engineEnd();
        const fake_engine::Calls& got = fake_engine::of(c.family);
        EXPECT_EQ(got.start, 1) << c.kind;
        EXPECT_EQ(got.speak, 1) << c.kind;
        EXPECT_EQ(got.lastText, "texto") << c.kind;
        EXPECT_FALSE(got.lastOnlyPending) << c.kind;
        EXPECT_EQ(got.stop, 1) << c.kind;
        EXPECT_EQ(got.end, 1) << c.kind;
        // The starts summed over every family must be 1, so no other bridge was started along the
        // way.
        int others = 0;
        for (const auto& calls : fake_engine::calls) others += calls.start;
        EXPECT_EQ(others, 1) << c.kind;
    }
}

TEST_F(TlsapiDispatchTest, StartWaitsForTheEngineToTakeItIn) {
    fake_engine::install();
    // With 3 busy answers, the start polls busy 4 times: 3 answers of busy and the one that ends
    // the wait. Each poll asks about pending text only.
    fake_engine::of(EngineFamily::Sapi5).busyPolls = 3;
    ASSERT_TRUE(tlsapi::engineStart(0, 0, 0, 5, ""));
    EXPECT_EQ(fake_engine::of(EngineFamily::Sapi5).busy, 4);
    EXPECT_TRUE(fake_engine::of(EngineFamily::Sapi5).lastOnlyPending);

    // A failed start does not wait.
    fake_engine::of(EngineFamily::Sapi4).startOk = false;
    fake_engine::of(EngineFamily::Sapi4).busyPolls = 3;
    EXPECT_FALSE(tlsapi::engineStart(0, 0, 0, 4, ""));
    EXPECT_EQ(fake_engine::of(EngineFamily::Sapi4).busy, 0);
}

}  // namespace
