// startSpeech and endSpeech on the built voice data: the speed level, its settings, the engine,
// and the end of the program when the voice cannot start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "console/testing.h"
#include "console/tlcrt.h"
#include "engines/tlsapi.h"
#include "engines/tlsapi_testing.h"
#include "platform/pump/pump_sources.h"
#include "settings_fixture.h"
#include "speech/messages_testing.h"
#include "speech/settings_testing.h"
#include "speech/tlwin.h"
#include "support/sound_capture.h"
#include "synth/tlTradut.h"
#include "synth/tlTradut_testing.h"
#include "synth/tlwav.h"
#include "synth/tlwav_testing.h"

namespace {

// What the engine was started with.
struct EngineStart {
    // Counters of start and end calls; voice, rate and pitch stay -1 until the start callback has
    // run since the last reset.
    int starts = 0, ends = 0;
    int32_t voice = -1, rate = -1, pitch = -1;
};
EngineStart engine;

// The start callback keeps its three numbers and reports success, busy always answers false, and
// only the end callback is counted. SetUp installs it for all four families, so whichever family
// the engine kind selects records here.
const tlsapi::EngineBridge recordingBridge{
    [](int32_t voice, int32_t rate, int32_t pitch, const std::string&) {
        ++engine.starts;
        engine.voice = voice;
        engine.rate = rate;
        engine.pitch = pitch;
        return true;
    },
    [](const std::string&) {}, [](bool) { return false; }, [] {}, [] { ++engine.ends; }};

// Thrown by the exit handler so that ending the program unwinds back into the test instead of
// ending the test process.
struct ProgramEnded {
    int exitCode;
};

class Start : public settings_test::IniFolders {
  protected:
    void SetUp() override {
        IniFolders::SetUp();
        TlCrt::testing::reset();
        tlwav::testing::reset();
        tlTradut::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        tlwin::testing::resetSpeech();
        // Cleared here because the counts from one test would otherwise carry over into the next
        // test's checks.
        engine = {};
        for (auto family : {tlsapi::EngineFamily::VoicePackage, tlsapi::EngineFamily::Sapi5,
                            tlsapi::EngineFamily::Sapi54, tlsapi::EngineFamily::Sapi4})
            tlsapi::testing::setBridge(family, &recordingBridge);
        // The console is opened only after every module has been reset, so it starts from the
        // cleared state.
        TlCrt::openConsole();
    }
    void TearDown() override {
        tlwin::testing::resetSpeech();
        tlTradut::testing::reset();
        tlwav::testing::reset();
        tlsapi::testing::reset();
        tlwin::testing::resetMessages();
        TlCrt::testing::reset();
        IniFolders::TearDown();
    }

    // The built configuration with some values changed ("SECTION/KEY" -> value); a key that is
    // not there is added to its section, a null value removes the key.
    void configure(const std::map<std::string, const char*>& changes) {
        // The configuration starts from the built file each time, so changes made by an earlier
        // call do not carry over.
        std::ifstream in(SONATECA_BINARY_DIR "/share/teluva/TELUVA.INI");
        std::ostringstream out;
        std::string section;
        // Holds the changes not yet applied; matched keys are removed, and whatever is left for a
        // section is written when that section ends.
        std::map<std::string, const char*> left = changes;
        // Runs when the next header or the end of the file closes a section. It appends that
        // section's remaining non-null keys and drops all of its entries. Example:
        // {"A/X":"1","A/Y":"2"} applied to "[A] X=0 [B]" gives X=1, then Y=2 just before [B]. A
        // change for a section the file lacks is never written.
        auto addLeft = [&] {
            for (auto it = left.begin(); it != left.end();) {
                if (it->first.rfind(section + "/", 0) == 0 && it->second)
                    out << it->first.substr(section.size() + 1) << "=" << it->second << "\n";
                // erase returns the next iterator, which keeps the loop valid while it removes
                // entries.
                it = it->first.rfind(section + "/", 0) == 0 ? left.erase(it) : std::next(it);
            }
        };
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line[0] == '[') {
                addLeft();
                section = line.substr(1, line.find(']') - 1);
            } else if (size_t eq = line.find('='); eq != std::string::npos) {
                // The key is matched exactly as it stands before '=', with no trimming.
                auto it = left.find(section + "/" + line.substr(0, eq));
                if (it != left.end()) {
                    if (it->second)
                        line = line.substr(0, eq + 1) + it->second;
                    else
                        line.clear();
                    left.erase(it);
                }
            }
            out << line << "\n";
        }
        addLeft();
        windowsIni(out.str());
    }
    // A level of 0 means that none is given, so startSpeech falls back to the configured speed.
    void start(int32_t level, const std::map<std::string, const char*>& changes = {}) {
        configure(changes);
        tlwin::startSpeech(level, "");
    }
};

// Level n of these settings has a comma pause of n * 10 + 1, to tell the levels apart.
std::map<std::string, const char*> numberedLevels(const char* speed) {
    return {{"TRADUTOR/VELOCIDADE", speed},    {"SINTETIZADOR/PAUSAVIRG1", "11"},
            {"SINTETIZADOR/PAUSAVIRG2", "21"}, {"SINTETIZADOR/PAUSAVIRG3", "31"},
            {"SINTETIZADOR/PAUSAVIRG4", "41"}, {"SINTETIZADOR/PAUSAVIRG5", "51"}};
}

// With no level given, VELOCIDADE decides. Values 1 to 5 are used as they are; "7", "0", "", "x",
// "-2" and a missing key fall back to 3; "2x" keeps its leading digits, so the level is 2.
TEST_F(Start, TheLevelComesFromTheConfigurationOnlyWhenNoneIsGiven) {
    const struct {
        const char* speed;
        int32_t level;
    } cases[] = {{"1", 1}, {"5", 5},  {"7", 3},  {"0", 3},    {"", 3},
                 {"x", 3}, {"-2", 3}, {"2x", 2}, {nullptr, 3}};
    for (const auto& c : cases) {
        start(0, numberedLevels(c.speed));
        EXPECT_EQ(tlwin::commaPause, c.level * 10 + 1) << (c.speed ? c.speed : "(none)");
        EXPECT_EQ(tlTradut::diphoneSetName, "DIFONES" + std::to_string(c.level));
        tlwin::endSpeech();
    }
    // A level that is passed wins over the configuration: 4 gives 41 even though VELOCIDADE is 2.
    start(4, numberedLevels("2"));
    EXPECT_EQ(tlwin::commaPause, 41);
    tlwin::endSpeech();
    // Level 9 is out of range, so level 3 is used (31), not the configured 2.
    start(9, numberedLevels("2"));
    EXPECT_EQ(tlwin::commaPause, 31);
}

TEST_F(Start, EachSettingOfTheLevelOrItsDefault) {
    // The numbers are read from their leading characters: "abc" and a removed key take their
    // defaults (150, 250), "0x40" is read as hex (64), trailing text is ignored (120), and a
    // leading space is accepted (77). SOBRAFON2 "90abc" still yields a minimum length of 0.
    start(2, {{"SINTETIZADOR/PAUSAVIRG2", "abc"},
              {"SINTETIZADOR/PAUSAPONTO2", nullptr},
              {"SINTETIZADOR/PAUSADOISPONTOS2", "0x40"},
              {"SINTETIZADOR/CORTEFON2", "120abc"},
              {"SINTETIZADOR/SOBRAFON2", "90abc"},
              {"SINTETIZADOR/INTERPAL2", " 77"}});
    EXPECT_EQ(tlwin::commaPause, 150);
    EXPECT_EQ(tlwin::periodPause, 250);
    EXPECT_EQ(tlwin::colonPause, 64);
    EXPECT_EQ(tlTradut::state.cutLength, 120);
    EXPECT_EQ(tlTradut::state.minimumLength, 0);
    EXPECT_EQ(tlTradut::state.wordPause, 77);
    tlwin::endSpeech();
    // A second start reads its settings again instead of keeping those of the first.
    start(2, {{"SINTETIZADOR/PAUSAVIRG2", "80"}});
    EXPECT_EQ(tlwin::commaPause, 80);
}

TEST_F(Start, SpeedUpSwitches) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"n", false}, {"", false}, {"N\xE3o", false}, {nullptr, false},
                 {"1", true},  {"S", true}, {"sim", true}};
    for (const auto& c : cases) {
        start(3, {{"SINTETIZADOR/CORTAFALA3", c.value}, {"SINTETIZADOR/RAPIDINHO3", c.value}});
        EXPECT_EQ(tlwav::waveCutPeriods, c.on) << (c.value ? c.value : "(none)");
        EXPECT_EQ(tlwav::waveRaiseRate, c.on) << (c.value ? c.value : "(none)");
        tlwin::endSpeech();
    }
}

TEST_F(Start, FoldersOfMessagesAndLetters) {
    start(0, {{"TRADUTOR/DIRLETRAS", SONATECA_BINARY_DIR "/share/teluva/som/letras"}});
    tlwin::endSpeech();
    // This start reuses the configuration written by the call above it. A message folder that is
    // given gains a trailing slash, and the letter folder equals the common folder, both taken
    // from DIRLETRAS.
    tlwin::startSpeech(0, "/msg");
    EXPECT_EQ(tlwin::messageFolder, "/msg/");
    EXPECT_EQ(tlwin::commonMessageFolder, SONATECA_BINARY_DIR "/share/teluva/som/letras/");
    EXPECT_EQ(tlwin::letterFolder, tlwin::commonMessageFolder);
    tlwin::endSpeech();
    tlwin::startSpeech(0, "");
    // An empty message folder stays empty, with no slash added.
    EXPECT_EQ(tlwin::messageFolder, "");
}

TEST_F(Start, AnEngineWhenAskedForWithItsRate) {
    const struct {
        const char* sapi;
        const char* kind;
        const char* rate;
        bool started;
        int32_t kindSet, rateGiven;
    } cases[] = {
        {"N\xE3o", "5", "5", false, 4, -1}, {"", "5", "5", false, 4, -1},
        {"Sim", "5", "15", true, 5, 0},     {"S", "4", "15", true, 4, 15},
        {"S", nullptr, "15", true, 0, 0},   {"S", "54", "10", true, 54, 10},
        {"S", "3", "-4", true, 3, -4},
    };
    for (const auto& c : cases) {
        // Preset so that the cases where the engine is off can show the kind left untouched.
        tlsapi::engineKind = 4;
        engine = {};
        start(0, {{"TRADUTOR/SAPI", c.sapi},
                  {"SERVFALA/TIPOSAPI", c.kind},
                  {"SERVFALA/VELOCIDADE", c.rate},
                  {"SERVFALA/VOZ", "2"},
                  {"SERVFALA/TOM", "$10"}});
        const std::string label = std::string(c.sapi) + " kind " + (c.kind ? c.kind : "-");
        EXPECT_EQ(tlwin::externalEngineActive, c.started) << label;
        EXPECT_EQ(engine.starts, c.started ? 1 : 0) << label;
        EXPECT_EQ(tlsapi::engineKind, c.kindSet) << label;
        if (c.started) {
            EXPECT_EQ(engine.rate, c.rateGiven) << label;
            EXPECT_EQ(engine.voice, 2) << label;
            // TOM "$10" is read as hex, giving 16.
            EXPECT_EQ(engine.pitch, 16) << label;
        }
        tlwin::endSpeech();
        // endSpeech ends the engine only when one was started, and always clears the active flag.
        EXPECT_EQ(engine.ends, c.started ? 1 : 0) << label;
        EXPECT_FALSE(tlwin::externalEngineActive);
    }
}

// Reads the screen when the program waits for a line, then presses Enter.
struct EnterWhenAsked : platform::PumpSource {
    std::vector<std::string> rows;
    bool pressed = false;
    EnterWhenAsked() { platform::addPumpSource(this); }
    ~EnterWhenAsked() override { platform::removePumpSource(this); }
    // -1 once Enter has been pressed; otherwise 0 (due now) while the console waits for input,
    // else a check again in 1 ms.
    int msUntilDue() override { return pressed ? -1 : TlCrt::testing::waiting() ? 0 : 1; }
    void service() override {
        for (int r = 1; r <= 3; ++r) {
            std::string row;
            for (int c = 1; c <= 40; ++c) row += static_cast<char>(TlCrt::screenCharAt(c, r));
            // Trailing spaces are trimmed; on an all-blank row npos + 1 wraps to 0, which empties
            // the row.
            rows.push_back(row.erase(row.find_last_not_of(' ') + 1));
        }
        pressed = true;
        TlCrt::testing::pressKey(SDL_SCANCODE_RETURN);
    }
};

TEST_F(Start, AVoiceThatCannotStartIsReportedHeardAndEndsTheProgram) {
    sound_test::SoundCapture capture;
    // Turns the program's exit into a ProgramEnded exception that the try block below catches.
    TlCrt::testing::setExitHandler([](int code) { throw ProgramEnded{code}; });
    // Level 3 uses DIFONES3, so pointing it at a missing bank makes startSpeech fail.
    configure({{"SINTETIZADOR/DIFONES3", "NENHUMBANCO"}});
    EnterWhenAsked user;
    int exitCode = -1;
    ::testing::internal::CaptureStderr();
    try {
        tlwin::startSpeech(3, "");
    } catch (const ProgramEnded& end) {
        exitCode = end.exitCode;
    }
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(user.pressed);
    ASSERT_EQ(user.rows.size(), 3u);
    EXPECT_EQ(user.rows[0], "Erro de inicializa\xE7\xE3o: 1");
    // The bank name shows only its first eight characters, and standard error names the
    // NENHUMBA.IND file derived from them.
    EXPECT_EQ(user.rows[1], "Banco de dados de voz: NENHUMBA");
    // Which file is missing, on the screen and on standard error.
    EXPECT_EQ(user.rows[2].rfind("N\xE3o encontrado: /", 0), 0u) << user.rows[2];
    EXPECT_NE(written.find("NENHUMBA.IND"), std::string::npos) << written;
    // And it is heard: the recorded message, then the falling tones.
    ASSERT_TRUE(capture.captured());
    // More than 1000 captured bytes differ from 128, so something was actually played.
    EXPECT_GT(sound_test::countNot(capture.bytes(), 128), 1000);
}

TEST_F(Start, NoConfigurationAnywhereSpeaksWithTheDefaultsBesideTheProgram) {
    // With no configure call, startSpeech falls back to level 3 and to the folders under the build
    // directory.
    tlwin::startSpeech(0, "");
    EXPECT_EQ(tlwin::commonMessageFolder, SONATECA_BINARY_DIR "/share/teluva/som/letras/");
    EXPECT_EQ(tlTradut::diphoneSetName, "DIFONES3");
    EXPECT_EQ(tlTradut::diphoneFolder, SONATECA_BINARY_DIR "/share/teluva/som/difones/");
    EXPECT_EQ(tlwin::readIniSetting("SONATECA", "DIRSONATECA"),
              SONATECA_BINARY_DIR "/share/teluva/som/sonateca");
    tlwin::endSpeech();
}

}  // namespace
