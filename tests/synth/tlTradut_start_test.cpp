// Starting the synthesizer, and output that does not fit one buffer.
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

// startDiphoneSynth returns 1 when the letter folder, the diphone index or the diphone data cannot
// be opened, and 2 when the exceptions or the rules file cannot be opened. In each case
// missingPath holds the full path that failed, and stopDiphoneSynth is called before the next
// attempt.
TEST_F(Start, ReportsWhatCouldNotBeOpened) {
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(tlTradut::testing::indexCount(), 1u);
    EXPECT_EQ(tlTradut::letterFolder, letters.string() + "/");
    EXPECT_EQ(tlTradut::diphoneFolder, diphones.string() + "/");
    tlTradut::stopDiphoneSynth();

    // After the successful start above, no path is reported.
    EXPECT_EQ(tlTradut::missingPath, "");

    // Each failure names what is missing.
    writeIni((root / "nowhere").string(), diphones.string());
    // The ini now points the letter folder at a path that was never created, so start fails with 1
    // and reports that folder as written.
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 1);
    EXPECT_EQ(tlTradut::missingPath, (root / "nowhere").string());
    tlTradut::stopDiphoneSynth();

    writeIni(letters.string(), diphones.string());
    // diphoneSetName chooses the base name of the .IND and .DIF files. It is set back to DIFONES2
    // afterwards so that the later steps look for the database the fixture wrote.
    tlTradut::diphoneSetName = "OUTRO";
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 1);  // no OUTRO.IND
    EXPECT_EQ(tlTradut::missingPath, (diphones / "OUTRO.IND").string());
    tlTradut::stopDiphoneSynth();
    tlTradut::diphoneSetName = "DIFONES2";

    // With the index present but DIFONES2.DIF removed, the data file is the one reported.
    fs::remove(diphones / "DIFONES2.DIF");
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 1);
    EXPECT_EQ(tlTradut::missingPath, (diphones / "DIFONES2.DIF").string());
    tlTradut::stopDiphoneSynth();

    // writeDatabase puts the .DIF back, so the next failure comes from the exceptions file and
    // start returns 2 instead of 1.
    writeDatabase();
    fs::remove(diphones / "portug.exc");
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 2);
    EXPECT_EQ(tlTradut::missingPath, (diphones / "portug.exc").string());
    tlTradut::stopDiphoneSynth();
    // An empty portug.exc is enough to pass that step, so regras.rgr is left as the only file that
    // cannot be opened.
    std::ofstream(diphones / "portug.exc");
    fs::remove(diphones / "regras.rgr");
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 2);
    EXPECT_EQ(tlTradut::missingPath, (diphones / "regras.rgr").string());
}

// The path is root plus two parts of 60 characters each, so it is over 120 characters long.
TEST_F(Start, FoldersOfAnyLengthAndTheFamilyFolder) {
    // Far past 80 characters: a checkout deep in the home folder.
    fs::path deep = root / std::string(60, 'p') / std::string(60, 'q');
    fs::create_directories(deep / "difones");
    for (const char* name : {"regras.rgr", "portug.exc"}) std::ofstream(deep / "difones" / name);
    writeIni(letters.string(), (deep / "difones").string());
    // The deep folder holds the rules and exceptions but not the diphone database, which start()
    // writes to the fixture's diphones folder, so the result is 1. Once the .IND and .DIF are
    // copied over, the start succeeds.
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
    // With DIRDIFONES=@/difones, the "@" is replaced by the PGMTELUVA value, so the diphone folder
    // becomes deep/difones with a trailing slash.
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 0);
    EXPECT_EQ(tlTradut::diphoneFolder, (deep / "difones").string() + "/");
}

// The current folder is compared after a successful start and again after a start that fails on
// the letter folder.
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
    // Three extra bytes after the one whole record are not counted as a second record, so
    // indexCount stays 1.
    std::ofstream(diphones / "DIFONES2.IND", std::ios::app) << "abc";
    EXPECT_EQ(tlTradut::startDiphoneSynth(), 0);
    EXPECT_EQ(tlTradut::testing::indexCount(), 1u);
}

// Each "[pa]" adds 1,000 bytes. A 64th diphone would give 64 × 1,000 + 44 = 64,044 bytes, more
// than the 64,000-byte buffer. So the 70 units play as one image of 63 × 1,000 and one of the
// remaining 7 × 1,000.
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

// The spelled units "/_B" and "/_C" play the letter files for character codes 66 and 67 ('B' and
// 'C'). runs() joins the images back into pieces, so a 65,000-byte diphone and a 70,000-byte
// letter each come back whole, although no single image reaches the buffer size.
TEST_F(Start, PiecesLargerThanTheBufferArePlayedInParts) {
    addDiphone("$LO", 20, 65000);
    writeLetter(66, 30, 70000);        // longer than the 64,000-byte work buffer
    writeLetter(67, 31, 500, 100000);  // a large chunk ahead of its data
    ASSERT_EQ(start(), 0);
    tlTradut::setDiphoneParams(0, 0, 0);
    tlTradut::speakPhonemes("[lO]", false);
    EXPECT_EQ(runs(), (std::vector<Piece>{{20, 65000}}));
    // The 44 added to each image size is the header counted in the 64,044 example above; with it,
    // every image must stay under 64,000 bytes.
    for (const auto& image : images) EXPECT_LT(image.size() + 44, 64000u);
    images.clear();
    tlTradut::speakPhonemes("[ /_B][ /_C]", false);
    EXPECT_EQ(runs(), (std::vector<Piece>{{30, 70000}, {31, 500}}));
}

// The units D, E and F map to _68.wav, _69.wav and _70.wav. These are a file with a RIFX tag, a
// RIFF header cut off after "fmt ", and no file at all, and none of them produces an image.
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

// Speaking before any start, and after two stops in a row, must produce no image; the second stop
// on an already stopped synthesizer is part of what is checked.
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
