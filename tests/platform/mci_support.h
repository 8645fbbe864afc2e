// Sending media commands in tests, and the player options that keep tests real.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fixtures/media_fixtures.h"
#include "platform/mci/mci.h"
#include "platform/mci/mci_testing.h"

namespace mcitest {

struct Reply {
    uint32_t code;
    std::string text;
};

inline Reply mci(const std::string& command) {
    char reply[512] = "garbage";
    uint32_t code = platform::mciSendString(command.c_str(), reply, sizeof reply);
    return {code, reply};
}

inline std::string text(const std::string& command) {
    Reply r = mci(command);
    EXPECT_EQ(r.code, 0u) << command;
    return r.text;
}

inline long number(const std::string& command) {
    return std::atol(text(command).c_str());
}

// Paced like a sound card, heard by nobody.
inline std::string realTime() {
    return "ao=null;audio-buffer=0;ao-null-buffer=0.02;vo=null;"
           "fluid:audio.driver=file;fluid:audio.file.name=/dev/null;fluid:audio.file.type=raw";
}

// The exact output, as raw 16-bit stereo, written as fast as it is decoded.
inline std::string captured(const std::string& file) {
    return "ao=pcm;ao-pcm-file=" + file + ";ao-pcm-waveheader=no;vo=null";
}

class MciTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::mci_testing::reset();
        platform::mci_testing::setMediaOptions(realTime());
        ASSERT_FALSE(dir.path().empty());
    }
    void TearDown() override { platform::mci_testing::reset(); }

    fixtures::TempDir dir;
};

}  // namespace mcitest
