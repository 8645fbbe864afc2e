// Naming a file by ear, on a folder made by the test (names with accents and spaces).
#include <sys/stat.h>

#include <cstdio>
#include <set>

#include "line_edit_fixture.h"
#include "platform/files/files.h"
#include "platform/files/files_testing.h"
#include "speech/tlarq.h"
#include "speech/tlarq_testing.h"

namespace line_edit_test {
namespace {

namespace files = platform::files;

// One byte per accented letter, while SetUp creates the files under their UTF-8 names; the
// expectations show that listings hand names back in this one-byte form, so tests compare against
// these constants rather than the names written.
const std::string kArvore = "\xC1rvore.mid";          // Árvore.mid
const std::string kCancao = "bela can\xE7\xE3o.mid";  // bela canção.mid

// Each test runs inside a fresh folder "musica" made under ear.dir(), with six entries there plus
// the folder sub holding um.mid. The process's current folder is moved into it and moved back in
// TearDown. Only four entries match "*.mid": .oculto.mid is hidden and sub/um.mid lies in a folder
// below.
class FileChooserTest : public LineEditTest {
  protected:
    void SetUp() override {
        LineEditTest::SetUp();
        files::testing::reset();
        tlarq::testing::reset();
        // An empty music folder makes the first list start in the current folder;
        // TheFirstListOpensInTheMusicFolder sets it to a real folder instead, and TearDown removes
        // the variable for the next suite.
        setenv("XDG_MUSIC_DIR", "", 1);  // lists start where the test is
        // The folder tests expect _PASTA in what is heard each time an entry is said as a folder.
        ear.messages({"_PASTA"});
        // current_path is process-wide, so it is saved here and restored in TearDown; otherwise
        // later tests would run inside a folder that belongs to this one.
        saved_ = std::filesystem::current_path();
        music_ = ear.dir() / "musica";
        std::filesystem::create_directories(music_ / "sub");
        for (const char* utf8 : {"\xC3\x81rvore.mid", "arvore.mid", "bela can\xC3\xA7\xC3\xA3o.mid",
                                 "zeta.mid", "notas.txt", ".oculto.mid", "sub/um.mid"})
            std::ofstream(music_ / utf8) << "x";
        // listFiles, readFileName and chooseFile are all called with patterns relative to the
        // current folder, so the test folder must be current.
        std::filesystem::current_path(music_);
        ear.letters("*.BEGHIJKLMNOPQRTUVWZ");
    }
    void TearDown() override {
        unsetenv("XDG_MUSIC_DIR");
        std::filesystem::current_path(saved_);
        LineEditTest::TearDown();
    }
    // The name starts as "stale" so an expectation of "" proves the call wrote it. done() checks
    // that every key was used; ranOut() fails if the call asked for more keys than the string
    // gave.
    std::string readFileName(const std::string& keys, int rows = 7) {
        TlCrt::gotoXY(1, 2);
        key_feeder::KeyFeeder feeder(keys);
        std::string name = "stale";
        tlarq::readFileName(rows, "*.*", name);
        EXPECT_TRUE(feeder.done()) << keys;
        EXPECT_FALSE(feeder.ranOut()) << keys;
        heardNow = ear.take();
        return name;
    }
    // Unlike readFileName, this does not require every key to be used, only that the chooser never
    // asked for more than it was given.
    std::string choose(int left, int top, int right, int bottom, const std::string& keys,
                       const std::string& pattern = "*.mid") {
        key_feeder::KeyFeeder feeder(keys);
        std::string result = "stale";
        tlarq::chooseFile(left, top, right, bottom, pattern, 32, result);
        EXPECT_FALSE(feeder.ranOut()) << keys;
        heardNow = ear.take();
        return result;
    }
    // The names come out in list order, so the vector also checks sorting.
    static std::vector<std::string> names(const tlarq::FileList& list) {
        std::vector<std::string> out;
        for (const auto& e : list) out.push_back(e->searchRec.findData.fileName);
        return out;
    }
    // Full names returned for files outside the current folder are built from this form of the
    // path, e.g. folder() + "/sub/um.mid".
    std::string folder() const { return files::programPath(music_.string()); }

    std::filesystem::path saved_, music_;
};

// The two names that fold alike come in the order of the names themselves.
bool arvoresFirst(const std::vector<std::string>& n) {
    // Both names fold alike, so the tie is settled on the raw names; the plain lowercase
    // "arvore.mid" must come ahead of the accented one.
    return n.size() >= 2 && n[0] == "arvore.mid" && n[1] == kArvore;
}

TEST_F(FileChooserTest, ListsByPrefixAndSortsByFoldedName) {
    tlarq::FileList list = tlarq::listFiles("*.mid", 32);
    // The two arvore files, the canção file and zeta.mid; notas.txt fails the extension and
    // .oculto.mid is hidden.
    EXPECT_EQ(list.size(), 4u);  // no hidden file, no folder
    tlarq::sortFiles(list);
    const auto sorted = names(list);
    EXPECT_TRUE(arvoresFirst(sorted));
    EXPECT_EQ(std::vector<std::string>(sorted.begin() + 2, sorted.end()),
              (std::vector<std::string>{kCancao, "zeta.mid"}));
    for (const auto& e : list) EXPECT_FALSE(e->marked);
    // The prefix is matched on the bytes as they are, not folded: "ar" finds arvore.mid but not
    // the name with the accented capital.
    EXPECT_EQ(names(tlarq::listFiles("ar", 32)), std::vector<std::string>{"arvore.mid"});
    EXPECT_EQ(names(tlarq::listFiles("notas.t", 32)), std::vector<std::string>{"notas.txt"});
    // With 0x10 the search returns folders only: sub, and none of the files beside it.
    EXPECT_EQ(names(tlarq::listFiles("", 0x10)), std::vector<std::string>{"sub"});
    EXPECT_TRUE(tlarq::listFiles("x", 32).empty());
}

// One reading of the folder gives what the two searches give: the files by the whole pattern,
// the folders by the pattern up to its dot.
TEST_F(FileChooserTest, FilesAndFoldersFromOneReadingAsFromTwoSearches) {
    std::filesystem::create_directories(music_ / "sub.mid");
    std::filesystem::create_directories(music_ / "zeta");
    std::filesystem::create_directories(music_ / ".escondida");
    // pattern.find('.') gives npos for "", "z" and "q", and substr then keeps the whole pattern.
    // For "zeta." and "zeta.m" the folder search gets "zeta", and for "s*.t" it gets "s*", so sub
    // and sub.mid are both candidates.
    for (const std::string pattern : {"", "*.mid", "z", "zeta.", "zeta.m", "s*.t", "*.txt", "q"}) {
        tlarq::FilesAndFolders both = tlarq::listFilesAndFolders(pattern);
        EXPECT_EQ(names(both.files), names(tlarq::listFiles(pattern, 32))) << pattern;
        EXPECT_EQ(names(both.folders),
                  names(tlarq::listFiles(pattern.substr(0, pattern.find('.')), 0x10)))
            << pattern;
    }
}

TEST_F(FileChooserTest, FoldingTable) {
    // In each case the folded text keeps one byte for each byte of the input, so folding never
    // changes a name's length.
    EXPECT_EQ(tlarq::foldName("a\xE7\xE3o"), "ACAO");
    EXPECT_EQ(tlarq::foldName("\x80\x81\x82\x83\x8B\x93\x98\xA4\xD7\xC6"), "CUEAIOYNX\x91");
    EXPECT_EQ(tlarq::foldName("\xFF\xA6z9_"), "\xFE\xFEZ9_");
}

TEST_F(FileChooserTest, NamesSortNaturallyAndAlikeNamesStayInOneOrder) {
    const struct {
        std::string a, b;
        int order;
    } cases[] = {
        {"faixa 2", "faixa 10", -1},
        {"faixa 10", "faixa 9", 1},
        {"faixa 02", "faixa 2", 0},
        {"faixa 007", "faixa 8", -1},
        {"a10b", "a10c", -1},
        {"a", "a1", -1},
        {"2", "b", -1},
        {"", "", 0},
        // Names that share their start part inside a run of digits.
        {"musica 000123.mp3", "musica 000124.mp3", -1},
        {"disco 12 faixa 3", "disco 12 faixa 10", -1},
        {"a12", "a123", -1},
        {"x 0010", "x 010", 0},
        {"x 0010a", "x 010b", -1},
    };
    // Swapping the two names must flip the sign, so each case checks both directions of the
    // comparison.
    for (const auto& c : cases) {
        EXPECT_EQ(tlarq::compareNames(c.a, c.b), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(tlarq::compareNames(c.b, c.a), -c.order) << c.b << " / " << c.a;
    }
    // Each digit run is compared by its value, not by its bytes. So "faixa 2" sorts before "faixa
    // 10", and "faixa 02" ties with "faixa 2".
    for (const char* n : {"faixa 10.mp3", "faixa 2.mp3", "Faixa 1.mp3", "faixa 11.mp3"})
        std::ofstream(music_ / n) << "x";
    tlarq::FileList list = tlarq::listFiles("faixa", 32);
    // "Faixa 1.mp3" sorts first despite its capital, because sorting goes by the folded name.
    tlarq::sortFiles(list);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Faixa 1.mp3", "faixa 2.mp3", "faixa 10.mp3",
                                                     "faixa 11.mp3"}));
    // The order of names that fold alike does not hang on the order found.
    for (int round = 0; round < 2; ++round) {
        tlarq::FileList arvores = tlarq::listFiles("*.mid", 32);
        // Reversing the second round's input shows the tie between the two arvore names is settled
        // by the names, not by the order the folder gave them.
        if (round == 1) std::reverse(arvores.begin(), arvores.end());
        tlarq::sortFiles(arvores);
        EXPECT_TRUE(arvoresFirst(names(arvores))) << round;
    }
}

TEST_F(FileChooserTest, ATypedFolderOpensItsList) {
    // The typed letters are echoed one by one. Enter opens sub's list, which says its only file,
    // and the second Enter takes it as a full name.
    EXPECT_EQ(readFileName("sub Enter Enter"), folder() + "/sub/um.mid");
    EXPECT_EQ(heardNow, (Names{"s", "u", "b", "say:um.mid"}));
    // Esc in it gives the folder back, which the player takes as giving up.
    EXPECT_EQ(readFileName("sub Enter Esc"), "sub/");
    // A plain file name comes back exactly as typed, with no folder added.
    EXPECT_EQ(readFileName("notas.txt Enter"), "notas.txt");
}

// A caller is told the name as it is typed, then each file the list reaches (with its folder;
// never a folder), so that it can get the file ready before Enter.
TEST_F(FileChooserTest, TheCallerHearsOfEachNameAsItStands) {
    std::vector<std::string> told;
    TlCrt::gotoXY(1, 2);
    key_feeder::KeyFeeder feeder("ze Bksp Bksp *.mid Enter Down Down Enter");
    std::string name;
    // The callback runs once per change to the line, Backspaces included, then once per file the
    // list lands on.
    tlarq::readFileName(7, "*.*", name, [&](const std::string& n) { told.push_back(n); });
    EXPECT_FALSE(feeder.ranOut());
    EXPECT_EQ(name, kCancao);
    // Nine for the nine edits "z e Bksp Bksp * . m i d", one when Enter opens the list, two for
    // the Downs; the closing Enter adds none.
    ASSERT_EQ(told.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(told.begin(), told.begin() + 9),
              (std::vector<std::string>{"z", "ze", "z", "", "*", "*.", "*.m", "*.mi", "*.mid"}));
    const std::string in = folder() + "/";
    // The first two files reached are the two arvore names, checked here without regard to their
    // order.
    EXPECT_EQ(std::set<std::string>(told.begin() + 9, told.begin() + 11),
              (std::set<std::string>{in + kArvore, in + "arvore.mid"}));
    EXPECT_EQ(told[11], in + kCancao);
}

TEST_F(FileChooserTest, FoldersComeAfterTheFilesAndOpenAndBackspaceGoesUp) {
    std::filesystem::create_directories(music_ / "sub" / "vazia");
    // Down opens the list: files, then the folder, said with its word.
    EXPECT_EQ(readFileName("Down End Enter Enter"), folder() + "/sub/um.mid");
    ASSERT_GE(heardNow.size(), 4u);
    EXPECT_EQ(Names(heardNow.end() - 4, heardNow.end()),
              (Names{"say:sub", "_PASTA", "click", "say:um.mid"}));
    // An empty folder does not open; Backspace goes up and lists the parent anew. Folders are
    // listed whatever extension the pattern asks for.
    EXPECT_EQ(readFileName("sub/*.mid Enter Down Enter Bksp End Up Enter"), folder() + "/zeta.mid");
    EXPECT_EQ(Names(heardNow.end() - 9, heardNow.end()),
              (Names{"_PASTA", "beep", "say:vazia", "_PASTA", "click", "say:arvore.mid", "say:sub",
                     "_PASTA", "say:zeta.mid"}));
    // Walking into folders and back up leaves the process's current folder where it began.
    EXPECT_EQ(files::currentFolder(), folder());
}

TEST_F(FileChooserTest, TheFirstListOpensInTheMusicFolder) {
    setenv("XDG_MUSIC_DIR", (music_ / "sub").c_str(), 1);
    // The first list opens in XDG_MUSIC_DIR, here sub, so Down Enter takes its first file with the
    // full name.
    EXPECT_EQ(readFileName("Down Enter"), folder() + "/sub/um.mid");
    // Later lists, and lists of a typed folder, start where they are asked for.
    EXPECT_EQ(readFileName("Down End Up Enter"), "zeta.mid");
    // Resetting makes the next list count as the first again, so even a bare "*.mid" opens in the
    // music folder.
    tlarq::testing::reset();
    EXPECT_EQ(readFileName("*.mid Enter Enter"), folder() + "/sub/um.mid");
    tlarq::testing::reset();
    // A music folder that does not exist falls back to the current folder, where *.txt finds
    // notas.txt.
    setenv("XDG_MUSIC_DIR", (music_ / "nada").c_str(), 1);  // not there: the current folder
    EXPECT_EQ(readFileName("*.txt Enter Enter"), "notas.txt");
}

TEST_F(FileChooserTest, APatternListsTheFilesAndEnterTakesOne) {
    EXPECT_EQ(readFileName("*.mid Enter Down Down Enter"), kCancao);
    ASSERT_EQ(heardNow.size(), 8u);
    EXPECT_EQ(Names(heardNow.begin(), heardNow.begin() + 5), (Names{"*", ".", "m", "i", "d"}));
    // The first four characters, "say:", are cut off so only the names are checked for order.
    EXPECT_TRUE(arvoresFirst({heardNow[5].substr(4), heardNow[6].substr(4)}));
    EXPECT_EQ(heardNow[7], "say:" + kCancao);
}

TEST_F(FileChooserTest, AFolderPatternGivesTheFullNameAndEscTheFolder) {
    EXPECT_EQ(readFileName("sub/*.mid Enter Enter"), folder() + "/sub/um.mid");
    EXPECT_EQ(heardNow.back(), "say:um.mid");
    EXPECT_EQ(readFileName("sub/*.mid Enter Esc"), "sub/");
    EXPECT_EQ(files::currentFolder(), folder());
}

TEST_F(FileChooserTest, DownOnAnEmptyLineListsEverything) {
    // Sorted order is the two arvores, canção, notas.txt, zeta.mid, then sub. End reaches sub and
    // Up reaches zeta; four sounds: the first entry, sub with its folder word, zeta.
    EXPECT_EQ(readFileName("Down End Up Enter"), "zeta.mid");
    EXPECT_EQ(heardNow.size(), 4u);
    EXPECT_EQ(heardNow.back(), "say:zeta.mid");
    EXPECT_EQ(readFileName("Down End Up Up Enter"), "notas.txt");
}

// A folder of 50,000 files opens its list, End reaches the last name and Enter takes it.
TEST_F(FileChooserTest, AFolderOfFiftyThousandFilesListsThemAll) {
    std::filesystem::create_directory(music_ / "muitos");
    // %05d pads every number to five digits, so f49999 is the last name in either plain or natural
    // order.
    for (int i = 0; i < 50000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "muitos/f%05d.mid", i);
        std::ofstream(music_ / name);
    }
    EXPECT_EQ(readFileName("muitos/*.mid Enter End Enter"), folder() + "/muitos/f49999.mid");
    EXPECT_EQ(heardNow.back(), "say:f49999.mid");
}

TEST_F(FileChooserTest, TabAsksAgainWithTwoClicks) {
    EXPECT_EQ(readFileName("Down Tab zeta.mid Enter"), "zeta.mid");
    ASSERT_GE(heardNow.size(), 3u);
    // heardNow[0] is the first entry said when Down opens the list; Tab then clicks twice, and the
    // typing starts over at the line.
    EXPECT_EQ(Names(heardNow.begin() + 1, heardNow.begin() + 4), (Names{"click", "click", "z"}));
}

TEST_F(FileChooserTest, NoMatchGivesNothingAndKeepsTheFolder) {
    EXPECT_EQ(readFileName("*.xyz Enter"), "");
    // Five echoes for "*.xyz" and nothing more: no list opened and no file was said.
    EXPECT_EQ(heardNow.size(), 5u);  // the echo only
    EXPECT_EQ(choose(1, 3, 80, 9, "", "nada/*.mid"), "");
    EXPECT_EQ(choose(1, 3, 80, 9, "", "sub/*.xyz"), "");
    EXPECT_EQ(files::currentFolder(), folder());
    EXPECT_EQ(readFileName("Esc"), "");
}

// Each Shift+Down marks the entry under the cursor with a beep, then moves on and says the next
// one. After three of them the cursor rests on the fourth row, which is drawn unlike the three
// marked rows above it.
TEST_F(FileChooserTest, ShiftDownMarksWithOneBeep) {
    key_feeder::KeyFeeder feeder("+Down +Down +Down");
    std::vector<int> colours;
    feeder.then([&] {
        for (int r = 3; r <= 6; ++r) colours.push_back(TlCrt::screenAttrAt(2, r));
        TlCrt::testing::pressKey(SDL_SCANCODE_ESCAPE);
    });
    std::string result;
    tlarq::chooseFile(1, 3, 80, 9, "*.*", 32, result);
    const Names got = ear.take();
    EXPECT_EQ(result, "");
    EXPECT_EQ(colours, (std::vector<int>{0x62, 0x62, 0x62, 0x6E}));
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[1], "beep");                                                    // entry 0 marked
    EXPECT_EQ((Names{got[2], got[4], got[6]}), (Names{"beep", "beep", "beep"}));  // marked entries
    EXPECT_EQ(got[5], "say:" + kCancao);
}

TEST_F(FileChooserTest, LettersSpellingAndTheEnds) {
    // z jumps to zeta.mid, the fourth file, and Left spells it as its short name. Three Ups then
    // reach the first entry, and the two more beep.
    EXPECT_EQ(choose(1, 3, 80, 9, "F5 z Left Up Up Up Up Up Enter"), "");
    const Names got = heardNow;
    ASSERT_GE(got.size(), 11u);
    EXPECT_EQ(got[1], "say:zeta.mid");
    EXPECT_EQ(Names(got.begin() + 2, got.begin() + 10),
              (Names{"Z", "E", "T", "A", ".", "M", "I", "D"}));  // its short name
    EXPECT_EQ(got.back(), "beep");                               // above the first entry
    // With pattern "z" the list holds zeta.mid alone; Right spells the name as it is stored.
    EXPECT_EQ(choose(1, 3, 80, 9, "Right Enter", "z"), "zeta.mid");
    EXPECT_EQ(heardNow, (Names{"say:zeta.mid", "z", "e", "t", "a", ".", "m", "i", "d"}));
}

TEST_F(FileChooserTest, OneRowHasNoPrefixAndTheCornerIsNeverWritten) {
    // The screen is made 25 rows tall so the one-row list sits on the bottom row, whose last cell
    // is the screen's corner.
    TlCrt::testing::reset();
    TlCrt::screenRows = 25;
    TlCrt::checkBreak = false;
    TlCrt::clearScreen();
    key_feeder::KeyFeeder feeder("End Up");  // the folder comes last
    std::string row;
    uint8_t corner = 0, beside = 0;
    feeder.then([&] {
        row = screenText(1, 25, 9);
        corner = TlCrt::screenAttrAt(80, 25);
        beside = TlCrt::screenAttrAt(79, 25);
        TlCrt::testing::pressKey(SDL_SCANCODE_RETURN);
    });
    std::string result;
    tlarq::chooseFile(1, 25, 80, 25, "*.mid", 32, result);
    EXPECT_EQ(result, "zeta.mid");
    // A one-row list shows the name from column 1, with no leading column before it.
    EXPECT_EQ(row, "zeta.mid ");
    EXPECT_EQ(corner, TlCrt::textAttr);
    EXPECT_EQ(beside, 0x6E);
}

TEST_F(FileChooserTest, TheScreenIsLeftAsItWasFound) {
    // Each row gets its own attribute and text, then a second attribute, so any cell the chooser
    // fails to restore shows up in the compare.
    for (int r = 1; r <= 12; ++r) {
        TlCrt::gotoXY(1, r);
        TlCrt::textAttr = static_cast<uint8_t>(r * 17 + 3);
        TlCrt::writeChars("linha " + std::to_string(r) +
                          std::string(30, static_cast<char>('a' + r)));
        TlCrt::textAttr = 0x1E;
        TlCrt::writeChars(" outra cor");
    }
    TlCrt::textAttr = 0x4A;
    TlCrt::gotoXY(7, 4);
    const std::vector<uint8_t> chars(TlCrt::screenChars(), TlCrt::screenChars() + 80 * 12);
    const std::vector<uint8_t> attrs(TlCrt::screenAttrs(), TlCrt::screenAttrs() + 80 * 12);
    // The keys exercise typing, marking, moving and paging before Esc, so each kind of drawing has
    // to be undone.
    EXPECT_EQ(choose(7, 4, 80, 12, "* +Down Down PgDn Esc", "*.*"), "");
    EXPECT_EQ(std::vector<uint8_t>(TlCrt::screenChars(), TlCrt::screenChars() + 80 * 12), chars);
    EXPECT_EQ(std::vector<uint8_t>(TlCrt::screenAttrs(), TlCrt::screenAttrs() + 80 * 12), attrs);
    EXPECT_EQ(TlCrt::textAttr, 0x4A);
    EXPECT_EQ(TlCrt::whereX(), 7);
    EXPECT_EQ(TlCrt::whereY(), 4);
}

}  // namespace
}  // namespace line_edit_test

namespace line_edit_test {
namespace {

TEST_F(FileChooserTest, AListNearTheBottomStaysOnTheScreen) {
    // The test screen ends at row 12, where "fim da tela" stands. A list started at row 10 must
    // therefore be drawn with its last row no lower than row 12.
    TlCrt::gotoXY(1, 12);
    TlCrt::writeChars("fim da tela");
    TlCrt::gotoXY(1, 10);
    key_feeder::KeyFeeder feeder("Down End Up");
    std::string rows11and12;
    feeder.then([&] {
        rows11and12 = screenText(1, 11, 10) + "|" + screenText(1, 12, 10);
        TlCrt::testing::pressKey(SDL_SCANCODE_RETURN);
    });
    std::string name;
    tlarq::readFileName(7, "*.*", name);
    EXPECT_EQ(name, "zeta.mid");
    // The list's last two entries fill rows 11 and 12, zeta.mid and then the folder sub. Once the
    // chooser ends, row 12 shows its old text again.
    EXPECT_EQ(rows11and12, " zeta.mid | sub      ");
    EXPECT_EQ(screenText(1, 12, 11), "fim da tela");
}

}  // namespace
}  // namespace line_edit_test
