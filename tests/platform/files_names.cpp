#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>

#include "files_fixture.h"

namespace fs = platform::files;

namespace {

std::set<std::string> listAll(const std::string& folder) {
    std::set<std::string> out;
    fs::SearchRec rec;
    for (int r = fs::findFirst(folder + "/*", fs::faArchive, rec); r == fs::searchOk;
         r = fs::findNext(rec))
        out.insert(rec.name);
    return out;
}

}  // namespace

TEST(FilesText, EveryCodePageByteGoesToUtf8AndBack) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(fs::textFromUtf8(fs::textToUtf8(all)), all);
    EXPECT_EQ(fs::textToUtf8("a\xE7\xE3o \x80"), "a\xC3\xA7\xC3\xA3o \xE2\x82\xAC");
    EXPECT_EQ(fs::textFromUtf8("\xE2\x98\x85 \xFF"), "? ?");  // a star, a byte that is not UTF-8
}

// Names the code page cannot hold are listed under a stand-in that opens the same file.
TEST_F(FilesFolder, NamesWithoutACodePageFormOpenByTheirListedName) {
    make("caf\xC3\xA9.mp3", "utf8");       // café in UTF-8: converts exactly
    make("caf\xE9.mp3", "latin1");         // café from an old disk: not UTF-8
    make("\xE2\x98\x85star.mid", "star");  // a character outside the code page
    make("\xE2\x98\x86star.mid", "white");

    std::set<std::string> listed = listAll(root);
    EXPECT_EQ(listed,
              (std::set<std::string>{"caf\xE9.mp3", "caf\xE9~1.mp3", "_star.mid", "_star~1.mid"}));
    std::set<std::string> contents;
    for (const std::string& name : listed) {
        EXPECT_TRUE(fs::fileExists(root + "/" + name)) << name;
        contents.insert(readAll(fs::diskPath(root + "/" + name)));
    }
    EXPECT_EQ(contents, (std::set<std::string>{"utf8", "latin1", "star", "white"}));
    EXPECT_EQ(readAll(fs::diskPath(root + "/caf\xE9.mp3")), "utf8");

    // The same names come back on the next listing, and through a relative path.
    EXPECT_EQ(listAll(root), listed);
    ASSERT_TRUE(fs::setCurrentFolder(root));
    EXPECT_EQ(readAll(fs::diskPath("caf\xE9~1.mp3")), "latin1");
    EXPECT_EQ(readAll(fs::diskPath("./caf\xE9~1.mp3")), "latin1");
}

TEST_F(FilesFolder, StandInNamesWorkForFoldersAndWholePaths) {
    makeFolder("\xE2\x98\x85 pasta");
    make("\xE2\x98\x85 pasta/m\xC3\xBAsica.mid", "inside");
    std::string disk = root + "/\xE2\x98\x85 pasta/m\xC3\xBAsica.mid";
    std::string name = fs::programPath(disk);
    EXPECT_EQ(name, root + "/_ pasta/m\xFAsica.mid");
    EXPECT_EQ(fs::diskPath(name), disk);
    EXPECT_TRUE(fs::folderExists(root + "/_ pasta"));
    EXPECT_TRUE(fs::setCurrentFolder(root + "/_ pasta"));
    EXPECT_EQ(fs::currentFolder(), root + "/_ pasta");
}

TEST_F(FilesFolder, AMissingNameFindsTheEntryThatDiffersInCaseOrIsItsShortName) {
    make("Minha M\xC3\xBAsica.mp3", "long");
    make("Two.txt", "1");
    make("two.TXT", "2");
    struct Case {
        std::string typed, disk;
    };
    const Case cases[] = {
        {"MINHA M\xDASICA.MP3", "Minha M\xC3\xBAsica.mp3"},
        {"minham~1.mp3", "Minha M\xC3\xBAsica.mp3"},
        {"TWO.txt", "TWO.txt"},  // two candidates: neither is taken
        {"Two.txt", "Two.txt"},
        {"new file.wav", "new file.wav"},
    };
    for (const Case& c : cases) EXPECT_EQ(fs::diskPath(root + "/" + c.typed), root + "/" + c.disk);
    EXPECT_EQ(fs::diskPath(root + "/"), root + "/");
    EXPECT_EQ(fs::diskPath(""), "");
}

// A look-alike answer is remembered for a folder that has not changed; any change to the folder
// (here a new entry in a folder last changed long ago) is seen at the next look.
TEST_F(FilesFolder, ALookAlikeAnswerFollowsChangesToTheFolder) {
    make("other.txt", "x");
    const timespec longAgo[2] = {{0, UTIME_OMIT}, {time(nullptr) - 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, root.c_str(), longAgo, 0), 0);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(fs::diskPath(root + "/TELUVA.INI"), root + "/TELUVA.INI");
    make("teluva.ini", "found");
    EXPECT_EQ(readAll(fs::diskPath(root + "/TELUVA.INI")), "found");
    const timespec lessLongAgo[2] = {{0, UTIME_OMIT}, {time(nullptr) - 30, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, root.c_str(), lessLongAgo, 0), 0);
    EXPECT_EQ(readAll(fs::diskPath(root + "/TELUVA.INI")), "found");
    EXPECT_EQ(readAll(fs::diskPath(root + "/TELUVA.INI")), "found");
    ASSERT_EQ(std::rename((root + "/teluva.ini").c_str(), (root + "/gone.ini").c_str()), 0);
    EXPECT_EQ(fs::diskPath(root + "/TELUVA.INI"), root + "/TELUVA.INI");
}

TEST_F(FilesFolder, FolderTestsAndTheCurrentFolder) {
    makeFolder("Pasta A\xC3\xA7\xC3\xA3o");
    make("Pasta A\xC3\xA7\xC3\xA3o/faixa 1.mid");
    const std::string folder = root + "/Pasta A\xE7\xE3o";
    struct Case {
        std::string name;
        bool file, folder;
    };
    const Case cases[] = {
        {folder, false, true},
        {folder + "/", false, true},
        {folder + "/faixa 1.mid", true, false},
        {folder + "/faixa 2.mid", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fs::fileExists(c.name), c.file) << c.name;
        EXPECT_EQ(fs::folderExists(c.name), c.folder) << c.name;
    }

    ASSERT_TRUE(fs::setCurrentFolder(folder));
    EXPECT_EQ(fs::currentFolder(), folder);
    EXPECT_TRUE(fs::fileExists("faixa 1.mid"));
    EXPECT_FALSE(fs::setCurrentFolder("nowhere"));
    EXPECT_FALSE(fs::setCurrentFolder(""));
    EXPECT_EQ(fs::currentFolder(), folder);
    ASSERT_TRUE(fs::setCurrentFolder(".."));
    EXPECT_EQ(fs::currentFolder(), root);
    ASSERT_TRUE(fs::setCurrentFolder("/"));
    EXPECT_EQ(fs::currentFolder(), "/");
}

// A path of 50,000 parts is converted in one pass, both ways; a part that leads nowhere is not
// looked up again and again, and ".." back into a real folder looks there again.
TEST_F(FilesFolder, AVeryLongPathIsConvertedInOnePass) {
    makeFolder("Pasta A\xC3\xA7\xC3\xA3o");
    for (int i = 0; i < 300; ++i)
        make("Pasta A\xC3\xA7\xC3\xA3o/faixa " + std::to_string(i) + ".mp3");
    std::string name = root + "/Pasta A\xE7\xE3o", disk = root + "/Pasta A\xC3\xA7\xC3\xA3o";
    for (int i = 0; i < 25000; ++i) {
        name += i % 2 ? "/.." : "/n\xE3o";
        disk += i % 2 ? "/.." : "/n\xC3\xA3o";
    }
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(fs::diskPath(name + "/faixa 7.mp3"), disk + "/faixa 7.mp3");
    EXPECT_EQ(fs::programPath(disk + "/faixa 7.mp3"), name + "/faixa 7.mp3");
    std::string deep = root;
    for (int i = 0; i < 50000; ++i) deep += "/p" + std::to_string(i % 10);
    EXPECT_EQ(fs::diskPath(deep), deep);
    EXPECT_EQ(fs::programPath(deep), deep);
    // A hang guard, not a speed goal: before, such a path took minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    // Back in a real folder after going through a missing one, names are looked up there again.
    EXPECT_EQ(fs::diskPath(root + "/nada/../PASTA A\xC7\xC3O/FAIXA 7.MP3"),
              root + "/nada/../Pasta A\xC3\xA7\xC3\xA3o/faixa 7.mp3");
}
