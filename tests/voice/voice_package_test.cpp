// The voice package as an engine, on the real renderer and the built voice data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "voice/mbrola.h"
#include "voice/minireg.h"
#include "voice/uttsTopaz.h"
#include "voice/uttsTopaz_testing.h"

namespace {
namespace fs = std::filesystem;

const std::string kVoz = SONATECA_BINARY_DIR "/share/teluva/voz/";

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// A Windows folder of the test's own, for the registry file.
class VoicePackage : public ::testing::Test {
  protected:
    void SetUp() override {
        win = fs::temp_directory_path() / ("voicepkg_" + std::to_string(::getpid()));
        fs::create_directories(win);
        setenv("TELUVA_WINDIR", win.c_str(), 1);
        uttsTopaz::voicePackageSetOutputFile("");
        uttsTopaz::voiceErrorText.clear();
    }
    void TearDown() override {
        uttsTopaz::voicePackageEnd();
        uttsTopaz::voicePackageSetOutputFile("");
        fs::remove_all(win);
        unsetenv("TELUVA_WINDIR");
    }
    bool start(const std::string& database = "br4", std::string rules = kVoz + "portug.nrl",
               std::string abbreviations = kVoz + "portug.abr",
               std::string prosody = kVoz + "portug.pro") {
        return uttsTopaz::voicePackageStart(database, rules, kVoz + "portug.exc", abbreviations,
                                            prosody, kVoz + "portug.dfn");
    }
    void registry(const std::string& text) { std::ofstream(win / "REGISTRO.INI") << text; }
    fs::path win;
};

TEST_F(VoicePackage, WritesASpokenSentenceAsAValidWaveFile) {
    std::string out = (win / "frase.wav").string();
    uttsTopaz::voicePackageSetOutputFile(out);
    ASSERT_TRUE(start());
    EXPECT_TRUE(uttsTopaz::testing::writingToFile());
    EXPECT_TRUE(uttsTopaz::voicePackageSpeak("Bom dia, tudo bem? S\xE3o 25 minutos."));
    EXPECT_FALSE(uttsTopaz::voicePackageBusy());
    uttsTopaz::voicePackageStop();
    // Even before the end the header states what the file holds (a program ended by a key or a
    // closed window leaves a valid file).
    std::vector<uint8_t> b = bytesOf(out);
    ASSERT_GT(b.size(), 44u + 16000u);
    EXPECT_EQ(u32(b, 40), b.size() - 44);
    uttsTopaz::voicePackageEnd();
    b = bytesOf(out);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(b, 24), 16000u);
    EXPECT_EQ(b[34], 16);
    EXPECT_EQ(b[22], 1);
    EXPECT_EQ(u32(b, 40), b.size() - 44);
    // About a second per five syllables or so: a spoken sentence, not a blip.
    EXPECT_GT((b.size() - 44) / 32000.0, 1.5);
}

TEST_F(VoicePackage, BlankTextSendsNothing) {
    std::string out = (win / "nada.wav").string();
    uttsTopaz::voicePackageSetOutputFile(out);
    ASSERT_TRUE(start());
    EXPECT_TRUE(uttsTopaz::voicePackageSpeak("   "));
    EXPECT_TRUE(uttsTopaz::voicePackageSpeak(""));
    EXPECT_EQ(fs::file_size(out), 44u);
}

TEST_F(VoicePackage, AFailedStartSaysWhyAndReleasesTheRenderer) {
    struct Case {
        std::string rules, abbreviations, prosody, why;
    };
    const Case cases[] = {
        {"/nonexistent/portug.nrl", kVoz + "portug.abr", kVoz + "portug.pro",
         "Erro na base de dados de portugu\xEAs"},
        {kVoz + "portug.nrl", "/nonexistent/portug.abr", kVoz + "portug.pro",
         "Erro no arquivo de abreviaturas"},
        {kVoz + "portug.nrl", kVoz + "portug.abr", "/nonexistent/portug.pro",
         "Erro no arquivo de pros\xF3"
         "dia"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(start("br4", c.rules, c.abbreviations, c.prosody));
        EXPECT_EQ(uttsTopaz::voiceErrorText, c.why);
        EXPECT_FALSE(mbrola::mbrolaLoaded());
    }
    // An output file that cannot be made: false, the reason left as it was.
    uttsTopaz::voiceErrorText = "antes";
    uttsTopaz::voicePackageSetOutputFile("/nonexistent/folder/x.wav");
    EXPECT_FALSE(start());
    EXPECT_EQ(uttsTopaz::voiceErrorText, "antes");
    EXPECT_FALSE(mbrola::mbrolaLoaded());
    // And a good start after all that works.
    uttsTopaz::voicePackageSetOutputFile("");
    EXPECT_TRUE(start());
}

TEST_F(VoicePackage, FindsItsDatabaseThroughTheRegistry) {
    // With no registry file, the installed database answers for br4.
    ASSERT_TRUE(start());
    EXPECT_EQ(fs::canonical(uttsTopaz::testing::lastDatabasePath()), fs::canonical(kVoz + "br4"));
    uttsTopaz::voicePackageEnd();
    // A registry file names a database file of another name.
    fs::copy_file(kVoz + "br4", win / "copia.db");
    registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\BR4]\n@=" +
             (win / "copia.db").string() + "\n");
    ASSERT_TRUE(start());
    EXPECT_EQ(uttsTopaz::testing::lastDatabasePath(), (win / "copia.db").string());
    uttsTopaz::voicePackageEnd();
    // A registered but empty value: the package's own database.
    registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\BR4]\n@=\n");
    ASSERT_TRUE(start());
    EXPECT_EQ(fs::canonical(uttsTopaz::testing::lastDatabasePath()), fs::canonical(kVoz + "br4"));
    uttsTopaz::voicePackageEnd();
    // A name the registry does not know goes to the renderer as it is, which refuses it.
    EXPECT_FALSE(start("xx1"));
    EXPECT_EQ(uttsTopaz::testing::lastDatabasePath(), "xx1");
}

TEST(Minireg, ReadsTextValuesAndSplitsThePathAtItsLastBackslash) {
    EXPECT_EQ(minireg::lastCharPos('\\', "a\\b\\c"), 4);
    EXPECT_EQ(minireg::lastCharPos('x', "abc"), 0);
    std::string s = "kept";
    EXPECT_FALSE(
        minireg::readRegistryString(minireg::RegistryRoot::LocalMachine, "nobackslash", s));
    EXPECT_FALSE(minireg::readRegistryString(minireg::RegistryRoot::LocalMachine,
                                             "SOFTWARE\\TCTS\\Mbrola\\databases\\NONE\\", s));
    EXPECT_EQ(s, "kept");
    // The installed database answers only for the key's default value.
    EXPECT_TRUE(minireg::readRegistryString(minireg::RegistryRoot::LocalMachine,
                                            "SOFTWARE\\TCTS\\Mbrola\\databases\\BR4\\", s));
    EXPECT_EQ(s.substr(s.size() - 4), "/br4");
    EXPECT_FALSE(minireg::readRegistryString(minireg::RegistryRoot::LocalMachine,
                                             "SOFTWARE\\TCTS\\Mbrola\\databases\\BR4\\Path", s));
}

TEST(VoiceWaveHeader, FieldsAsWritten) {
    uint8_t h[44];
    uttsTopaz::fillVoiceWaveHeader(h, 16000, 16, 1, 1000);
    std::vector<uint8_t> b(h, h + 44);
    EXPECT_EQ(u32(b, 4), 1036u);
    EXPECT_EQ(u32(b, 28), 32000u);
    EXPECT_EQ(b[32], 2);
    EXPECT_EQ(u32(b, 40), 1000u);
}

}  // namespace
