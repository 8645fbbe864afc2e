/*
 * Checks what mciSendString returns for refused commands, the 512-character limit on commands,
 * replies cut to the caller's buffer, and the error strings of mciGetErrorString. Each test sends
 * commands through the fixture's mci helper and compares the returned code, and where useful the
 * reply text, against the MCIERR constants.
 */
#include <cstring>
#include <set>

#include "mci_support.h"

namespace {

using namespace mcitest;
using namespace platform;

class MciCommand : public MciTest {};

// A file of 4096 repeated bytes and a short file that starts like MIDI both open as invalid files,
// as does a folder.
TEST_F(MciCommand, FailuresGiveTheirCodes) {
    std::string garbage = dir.file("lixo.wav");
    fixtures::writeBytes(garbage, std::vector<uint8_t>(4096, 0x5A));
    std::string garbageMidi = dir.file("lixo.mid");
    fixtures::writeBytes(garbageMidi, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1});
    std::string wav = dir.file("tom.wav");
    ASSERT_TRUE(fixtures::makeTones(wav, {{1, 440}}));

    const struct {
        std::string command;
        // The cases run in order: disp1 opens partway through the table, and the cases after it
        // use that open device.
        uint32_t code;
    } cases[] = {
        {"open " + dir.file("nada.wav") + " alias disp1", MCIERR_FILE_NOT_FOUND},
        {"open " + garbage + " alias disp1", MCIERR_INVALID_FILE},
        {"open " + garbageMidi + " alias disp1", MCIERR_INVALID_FILE},
        {"open " + dir.path() + " alias disp1", MCIERR_INVALID_FILE},
        {"open \"" + wav + " alias disp1", MCIERR_NO_CLOSING_QUOTE},
        {"open " + wav + " type gramofone alias disp1", MCIERR_CANNOT_LOAD_DRIVER},
        {"open " + wav + " alias", MCIERR_MISSING_PARAMETER},
        {"play disp9", MCIERR_INVALID_DEVICE_NAME},
        {"status disp9 position", MCIERR_INVALID_DEVICE_NAME},
        {"close disp9", MCIERR_INVALID_DEVICE_NAME},
        {"voa disp1", MCIERR_UNRECOGNIZED_COMMAND},
        {"", MCIERR_MISSING_COMMAND_STRING},
        {"open " + wav + " alias disp1", 0},
        {"open " + wav + " alias DISP1", MCIERR_DUPLICATE_ALIAS},
        {"seek disp1 to 90000", MCIERR_OUTOFRANGE},
        {"seek disp1 to meio", MCIERR_BAD_INTEGER},
        {"seek disp1", MCIERR_MISSING_PARAMETER},
        {"play disp1 from", MCIERR_MISSING_PARAMETER},
        {"play disp1 from -5", MCIERR_BAD_INTEGER},
        {"play disp1 depressa", MCIERR_UNRECOGNIZED_KEYWORD},
        {"status disp1 cor", MCIERR_UNRECOGNIZED_KEYWORD},
        {"set disp1 time format tmsf", MCIERR_BAD_TIME_FORMAT},
        {"set disp1 door open", MCIERR_UNSUPPORTED_FUNCTION},
        {"Status DISP1 Mode", 0},
        {"play disp1 from 0 wait", 0},
        {"close disp1", 0},
    };
    for (const auto& c : cases) {
        Reply r = mci(c.command);
        EXPECT_EQ(r.code, c.code) << c.command;
        // Every refused command must leave the reply text empty.
        if (c.code != 0) {
            EXPECT_EQ(r.text, "") << c.command;
        }
    }
}

// Longer commands are refused whole, never cut and never written past.
TEST_F(MciCommand, RefusesCommandsLongerThan512) {
    std::string wav = dir.file("tom.wav");
    ASSERT_TRUE(fixtures::makeTones(wav, {{1, 440}}));
    std::string open = "open " + wav + " alias disp1";
    // Slashes after "open " pad the command to exactly 512 characters.
    std::string padded = "open " + std::string(512 - open.size(), '/') + wav + " alias disp1";
    padded.replace(5, 512 - open.size(), std::string(512 - open.size(), '/'));
    ASSERT_EQ(padded.size(), 512u);
    EXPECT_EQ(mci(padded).code, 0u);  // "////tmp/..." is still the same file
    EXPECT_EQ(mci("close disp1").code, 0u);
    // One more leading slash makes 513 characters, which is refused whole: nothing is opened, as
    // the status check that follows shows.
    std::string tooLong = "open /" + padded.substr(5);
    ASSERT_EQ(tooLong.size(), 513u);
    EXPECT_EQ(mci(tooLong).code, MCIERR_PARAM_OVERFLOW);
    EXPECT_EQ(mci("status disp1 mode").code, MCIERR_INVALID_DEVICE_NAME);
    std::string huge(100000, 'x');
    EXPECT_EQ(mci(huge).code, MCIERR_PARAM_OVERFLOW);
}

TEST_F(MciCommand, RepliesAreCutToTheBuffer) {
    std::string wav = dir.file("um nome bem comprido.wav");
    ASSERT_TRUE(fixtures::makeTones(wav, {{1, 440}}));
    ASSERT_EQ(mci("open \"" + wav + "\" alias disp1").code, 0u);
    char small[8];
    std::memset(small, '#', sizeof small);
    // A buffer size of 5 gives four characters and a terminator.
    EXPECT_EQ(mciSendString("info disp1 file", small, 5), 0u);
    EXPECT_STREQ(small, wav.substr(0, 4).c_str());
    // Nothing is written past the size passed in.
    EXPECT_EQ(small[5], '#');
    // A null buffer with size 0 still runs the command.
    EXPECT_EQ(mciSendString("status disp1 mode", nullptr, 0), 0u);
}

TEST(MciErrorText, EveryCodeHasItsOwnPortugueseText) {
    const uint32_t codes[] = {
        MCIERR_UNRECOGNIZED_KEYWORD, MCIERR_UNRECOGNIZED_COMMAND, MCIERR_HARDWARE,
        MCIERR_INVALID_DEVICE_NAME,  MCIERR_CANNOT_LOAD_DRIVER,   MCIERR_MISSING_COMMAND_STRING,
        MCIERR_PARAM_OVERFLOW,       MCIERR_BAD_INTEGER,          MCIERR_MISSING_PARAMETER,
        MCIERR_UNSUPPORTED_FUNCTION, MCIERR_FILE_NOT_FOUND,       MCIERR_DEVICE_NOT_READY,
        MCIERR_OUTOFRANGE,           MCIERR_DUPLICATE_ALIAS,      MCIERR_BAD_TIME_FORMAT,
        MCIERR_NO_CLOSING_QUOTE,     MCIERR_INVALID_FILE};
    std::set<std::string> seen;
    for (uint32_t code : codes) {
        char text[256];
        // Every known code gets a text of more than ten characters, and no two codes share a text.
        EXPECT_TRUE(mciGetErrorString(code, text, sizeof text)) << code;
        EXPECT_GT(std::strlen(text), 10u) << code;
        EXPECT_TRUE(seen.insert(text).second) << "repeated text for " << code;
    }
    char text[256];
    ASSERT_TRUE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, text, sizeof text));
    EXPECT_STREQ(text, "O arquivo n\xE3o foi encontrado.");  // Windows-1252, as the program speaks
    // An unknown code returns false but still fills the buffer with a text.
    EXPECT_FALSE(mciGetErrorString(9999, text, sizeof text));
    EXPECT_GT(std::strlen(text), 10u);
    char tiny[6];
    mciGetErrorString(MCIERR_FILE_NOT_FOUND, tiny, sizeof tiny);
    // A 6-byte buffer holds five characters and the terminator.
    EXPECT_STREQ(tiny, "O arq");
}

}  // namespace
