// Starting the synthesizer, and output that does not fit one buffer.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "synth/tlTradut.h"
#include "synth/tlTradut_testing.h"
#include "tlTradut_fixture.h"

namespace fs = std::filesystem;

namespace tradut_test {
namespace {

class Start : public TradutTest {
  protected:
    void SetUp() override {
        TradutTest::SetUp();
        addDiphone("$PA", 15);
    }
};

TEST_F(Start, ReportsWhatCouldNotBeOpened) {
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(tlTradut::testing::indexCount(), 1u);
    EXPECT_EQ(tlTradut::letterFolder, letters.string() + "/");
    EXPECT_EQ(tlTradut::diphoneFolder, diphones.string() + "/");
    tlTradut::stopDiphoneSynth();

    EXPECT_EQ(tlTradut::missingPath, "");

    // Each failure names what is missing.
    writeIni((root / "nowhere").string(), diphones.string());
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 1);
    EXPECT_EQ(tlTradut::missingPath, (root / "nowhere").string());
    tlTradut::stopDiphoneSynth();

    writeIni(letters.string(), diphones.string());
    tlTradut::diphoneSetName = "OUTRO";
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 1);  // no OUTRO.IND
    EXPECT_EQ(tlTradut::missingPath, (diphones / "OUTRO.IND").string());
    tlTradut::stopDiphoneSynth();
    tlTradut::diphoneSetName = "DIFONES2";

    fs::remove(diphones / "DIFONES2.DIF");
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 1);
    EXPECT_EQ(tlTradut::missingPath, (diphones / "DIFONES2.DIF").string());
    tlTradut::stopDiphoneSynth();

    writeDatabase();
    fs::remove(diphones / "portug.exc");
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 2);
    EXPECT_EQ(tlTradut::missingPath, (diphones / "portug.exc").string());
    tlTradut::stopDiphoneSynth();
    std::ofstream(diphones / "portug.exc");
    fs::remove(diphones / "regras.rgr");
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 2);
    EXPECT_EQ(tlTradut::missingPath, (diphones / "regras.rgr").string());
}

TEST_F(Start, FoldersOfAnyLengthAndTheFamilyFolder) {
    // Far past 80 characters: a checkout deep in the home folder.
    fs::path deep = root / std::string(60, 'p') / std::string(60, 'q');
    fs::create_directories(deep / "difones");
    for (const char* name : {"regras.rgr", "portug.exc"}) std::ofstream(deep / "difones" / name);
    writeIni(letters.string(), (deep / "difones").string());
    EXPECT_EQ(start(), 1);  // the database is written into the fixture's own folder
    fs::copy(diphones / "DIFONES2.IND", deep / "difones");
    fs::copy(diphones / "DIFONES2.DIF", deep / "difones");
    tlTradut::stopDiphoneSynth();
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 0);
    EXPECT_EQ(tlTradut::diphoneFolder, (deep / "difones").string() + "/");
    tlTradut::stopDiphoneSynth();

    // "@" stands for PGMTELUVA.
    std::ofstream(windows / "TELUVA.INI")
        << "[TELUVA]\nPGMTELUVA=" << deep.string() << "\n[TRADUTOR]\ndirLetras=" << letters.string()
        << "\nDIRDIFONES=@/difones\n";
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 0);
    EXPECT_EQ(tlTradut::diphoneFolder, (deep / "difones").string() + "/");
}

// TELUVA.INI in UTF-8 (as the build and editors write it) or in Windows-1252 names the same
// folders; the database, the rules, the exceptions and the letters are all found under them.
TEST_F(Start, FoldersWithAccentsWhateverTheEncodingOfTheSettings) {
    writeLetter(66, 30, 500);
    addDiphone("$LO", 20, 700);
    writeDatabase();
    const fs::path accented = root / "dados-\xC3\xA7\xC3\xA3o";  // UTF-8 on disk
    fs::create_directory(accented);
    fs::rename(letters, accented / "letras");
    fs::rename(diphones, accented / "difones");
    const std::string asUtf8 = accented.string(), as1252 = root.string() + "/dados-\xE7\xE3o";
    for (const std::string& folder : {asUtf8, as1252}) {
        writeIni(folder + "/letras", folder + "/difones");
        ASSERT_EQ(tlTradut::startDiphoneSynth(), 0) << folder;
        EXPECT_EQ(tlTradut::letterFolder, as1252 + "/letras/");  // the program's own text
        tlTradut::setDiphoneParams(0, 0, 0);
        images.clear();
        speak("[lO][ /_B]");
        EXPECT_EQ(runs(), (std::vector<Piece>{{20, 700}, {30, 500}})) << folder;
        tlTradut::stopDiphoneSynth();
    }
}

// A FIFO where a data file should be would wait for a writer for ever: it is no database.
TEST_F(Start, DataFilesThatAreNotPlainFilesAreRefusedAtOnce) {
    writeDatabase();
    fs::rename(diphones / "DIFONES2.DIF", diphones / "kept.DIF");
    ASSERT_EQ(mkfifo((diphones / "DIFONES2.DIF").c_str(), 0600), 0);
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 1);
    tlTradut::stopDiphoneSynth();
    fs::remove(diphones / "DIFONES2.DIF");
    fs::rename(diphones / "kept.DIF", diphones / "DIFONES2.DIF");
    fs::remove(diphones / "DIFONES2.IND");
    ASSERT_EQ(mkfifo((diphones / "DIFONES2.IND").c_str(), 0600), 0);
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 1);
    tlTradut::stopDiphoneSynth();
    fs::remove(diphones / "DIFONES2.IND");
    ASSERT_EQ(mkfifo((letters / "_66.wav").c_str(), 0600), 0);
    ASSERT_EQ(start(), 0);
    speak("[ /_B]");
    EXPECT_TRUE(images.empty());
}

// An index far larger than any diphone set is read only as far as a set can reach.
TEST_F(Start, AHugeIndexIsReadOnlyAsFarAsASetCanReach) {
    writeDatabase();
    std::ofstream(diphones / "DIFONES2.IND", std::ios::app | std::ios::binary)
        << std::string(70000 * 15, '\xff');
    ASSERT_EQ(tlTradut::startDiphoneSynth(), 0);
    EXPECT_EQ(tlTradut::testing::indexCount(), 65536u);
    tlTradut::setDiphoneParams(0, 0, 0);
    speak("[pa]");
    EXPECT_EQ(runs(), (std::vector<Piece>{{15, 1000}}));
}

TEST_F(Start, LeavesTheCurrentFolderAsItWas) {
    fs::path before = fs::current_path();
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(fs::current_path(), before);
    writeIni((root / "nowhere").string(), diphones.string());
    tlTradut::stopDiphoneSynth();
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 1);
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(Start, IndexWithATrailingPartRecordCountsWholeRecords) {
    writeDatabase();
    std::ofstream(diphones / "DIFONES2.IND", std::ios::app) << "abc";
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 0);
    EXPECT_EQ(tlTradut::testing::indexCount(), 1u);
}

TEST_F(Start, LongSpeechIsPlayedAsSeveralImages) {
    ASSERT_EQ(start(), 0);
    tlTradut::setDiphoneParams(0, 0, 0);
    std::string ph;
    for (int i = 0; i < 70; ++i) ph += "[pa]";
    tlTradut::speakPhonemes(ph, false);
    // The 64th diphone would bring the buffer to 64,044 bytes: the first 63 play before it.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].size(), 63000u);
    EXPECT_EQ(images[1].size(), 7000u);
}

TEST_F(Start, PiecesLargerThanTheBufferArePlayedInParts) {
    addDiphone("$LO", 20, 65000);
    writeLetter(66, 30, 70000);        // longer than the 64,000-byte work buffer
    writeLetter(67, 31, 500, 100000);  // a large chunk ahead of its data
    ASSERT_EQ(start(), 0);
    tlTradut::setDiphoneParams(0, 0, 0);
    tlTradut::speakPhonemes("[lO]", false);
    EXPECT_EQ(runs(), (std::vector<Piece>{{20, 65000}}));
    for (const auto& image : images) EXPECT_LT(image.size() + 44, 64000u);
    images.clear();
    tlTradut::speakPhonemes("[ /_B][ /_C]", false);
    EXPECT_EQ(runs(), (std::vector<Piece>{{30, 70000}, {31, 500}}));
}

TEST_F(Start, ALetterFileThatIsNoWaveIsSilent) {
    std::ofstream(letters / "_68.wav") << "RIFX and nothing more";
    std::ofstream(letters / "_69.wav") << "RIFF\x08\x00\x00\x00WAVEfmt ";  // cut short
    ASSERT_EQ(start(), 0);
    tlTradut::setDiphoneParams(0, 0, 0);
    tlTradut::speakPhonemes("[ /_D][ /_E][ /_F]", false);  // no _70.wav at all
    EXPECT_TRUE(images.empty());
}

}  // namespace
}  // namespace tradut_test

namespace tradut_test {
namespace {

TEST_F(Start, SpeakingBeforeAStartOrAfterAStopIsSilentAndSafe) {
    tlTradut::speakPhonemes("[pa][ /_,]", false);
    EXPECT_TRUE(images.empty());
    ASSERT_EQ(start(), 0);
    tlTradut::stopDiphoneSynth();
    tlTradut::stopDiphoneSynth();
    tlTradut::speakPhonemes("[pa]", false);
    EXPECT_TRUE(images.empty());
}

}  // namespace
}  // namespace tradut_test
