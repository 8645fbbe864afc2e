/*
 * Tests the folder search calls: pattern matching, attribute masks, packed times, result codes and
 * generated 8.3 short names. Each test builds entries in the fixture's scratch folder and lists
 * them with `search`. `search` runs findFirst, then findNext until a result other than searchOk,
 * then findClose, and gathers every entry by its listed name. Listed names are in the code page,
 * so tests compare against code-page spellings of UTF-8 disk names.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <vector>

#include "files_fixture.h"

namespace fs = platform::files;

namespace {

// What one listed entry reported: its generated short name, attribute bits, size in bytes and
// packed date and time.
struct Found {
    std::string shortName;
    uint32_t attr;
    int64_t size;
    int32_t time;
};

// Loops once findFirst succeeds and stores its result in `first` when asked. Each record's name
// and attributes must match the raw find data. A repeated name would overwrite the earlier map
// entry.
std::map<std::string, Found> search(const std::string& pattern, uint32_t attr, int* first = nullptr,
                                    fs::SearchDetail detail = fs::SearchDetail::full) {
    std::map<std::string, Found> found;
    fs::SearchRec rec;
    int r = fs::findFirst(pattern, attr, rec, detail);
    if (first) *first = r;
    for (; r == fs::searchOk; r = fs::findNext(rec)) {
        EXPECT_EQ(rec.name, rec.findData.fileName);
        EXPECT_EQ(rec.attr, rec.findData.fileAttributes);
        found[rec.name] = {fs::alternateFileName(rec.findData), rec.attr, rec.size, rec.time};
    }
    fs::findClose(rec);
    return found;
}

// Only the names, so a listing can be compared with an expected set regardless of attributes.
std::set<std::string> names(const std::map<std::string, Found>& found) {
    std::set<std::string> out;
    for (auto& [name, f] : found) out.insert(name);
    return out;
}

}  // namespace

TEST_F(FilesFolder, PatternsMatchLikeTheRunTimeWithoutRegardToCase) {
    for (const char* n : {"musica", "Musica.MID", "mus.mp3", "a.txt", "a.tar.gz", "ab.txt",
                          "x.midi", "\xC3\x81rvore.mid", "arvore.mid"})
        make(n);
    struct Case {
        const char* pattern;
        std::set<std::string> expected;
    };
    // "*." takes only names with no dot at all, so only "musica" matches.
    const Case cases[] = {
        {"*.*",
         {"musica", "Musica.MID", "mus.mp3", "a.txt", "a.tar.gz", "ab.txt", "x.midi",
          "\xC1rvore.mid", "arvore.mid"}},
        {"mus*.*", {"musica", "Musica.MID", "mus.mp3"}},
        {"a.t*", {"a.txt", "a.tar.gz"}},
        {"*.mid*", {"Musica.MID", "x.midi", "\xC1rvore.mid", "arvore.mid"}},
        {"\xE1*", {"\xC1rvore.mid"}},  // accented letters fold too
        {"?b*", {"ab.txt"}},
        {"*.", {"musica"}},
        {"zz*", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(search(root + "/" + c.pattern, fs::faArchive)), c.expected) << c.pattern;
}

TEST_F(FilesFolder, AttributeMaskLeavesOutFoldersHiddenAndSpecialEntries) {
    make("song.mp3", "12345");
    make(".hidden");
    makeFolder("Pasta");
    mkfifo((root + "/pipe").c_str(), 0644);
    symlink("nowhere", (root + "/broken").c_str());
    make("locked.txt");
    chmod((root + "/locked.txt").c_str(), 0444);

    int first = 0;
    // faArchive alone leaves out the folder, the dot file, the pipe and the broken link, but keeps
    // the read-only file.
    auto plain = search(root + "/*.*", fs::faArchive, &first);
    EXPECT_EQ(first, fs::searchOk);
    EXPECT_EQ(names(plain), (std::set<std::string>{"song.mp3", "locked.txt"}));
    EXPECT_EQ(plain["song.mp3"].attr, fs::faArchive);
    EXPECT_EQ(plain["song.mp3"].size, 5);
    EXPECT_EQ(plain["locked.txt"].attr, fs::faArchive | fs::faReadOnly);

    // These bits add folders (with "." and ".."), dot files as hidden, and pipes and dangling
    // links as system entries.
    auto all = search(root + "/*", fs::faDirectory | fs::faHidden | fs::faSysFile);
    EXPECT_EQ(names(all), (std::set<std::string>{".", "..", ".hidden", "Pasta", "broken",
                                                 "locked.txt", "pipe", "song.mp3"}));
    EXPECT_EQ(all["Pasta"].attr, fs::faDirectory);
    EXPECT_EQ(all[".."].attr, fs::faDirectory);
    EXPECT_EQ(all[".hidden"].attr, fs::faArchive | fs::faHidden);
    EXPECT_EQ(all["pipe"].attr, fs::faSysFile);
    EXPECT_EQ(all["broken"].attr, fs::faSysFile);

    // Kinds only: the same entries and kinds (links looked up), without read-only bits and sizes.
    symlink("Pasta", (root + "/link").c_str());
    all = search(root + "/*", fs::faDirectory | fs::faHidden | fs::faSysFile);
    auto kinds = search(root + "/*", fs::faDirectory | fs::faHidden | fs::faSysFile, nullptr,
                        fs::SearchDetail::kinds);
    ASSERT_EQ(names(kinds), names(all));
    for (auto& [name, f] : kinds) {
        EXPECT_EQ(f.attr, all[name].attr & ~fs::faReadOnly) << name;
        EXPECT_EQ(f.size, 0) << name;
    }
    // The link to Pasta counts as a folder, so kinds mode follows links.
    EXPECT_EQ(kinds["link"].attr, fs::faDirectory);
}

TEST_F(FilesFolder, TimeIsPackedDosDateAndTime) {
    make("old.mid");
    tm when{};
    when.tm_year = 2024 - 1900, when.tm_mon = 2, when.tm_mday = 15;
    when.tm_hour = 13, when.tm_min = 30, when.tm_sec = 41, when.tm_isdst = -1;
    std::filesystem::last_write_time(root + "/old.mid",
                                     std::filesystem::file_time_type::clock::from_sys(
                                         std::chrono::system_clock::from_time_t(mktime(&when))));
    int32_t t = search(root + "/old.mid", fs::faArchive)["old.mid"].time;
    // Fields pack as in DOS: 2024-1980=44 from bit 9, March (tm_mon 2, zero-based) is 3 from bit
    // 5, day 15; then 13 from bit 11, 30 from bit 5, and 41 seconds stored in two-second units as
    // 20.
    EXPECT_EQ(t, ((44 << 9 | 3 << 5 | 15) << 16) | (13 << 11 | 30 << 5 | 20));
}

TEST_F(FilesFolder, SearchResultsForMissingFoldersAndEndOfList) {
    int first = 0;
    search(root + "/none/*.*", fs::faArchive, &first);
    // The scratch folder is still empty here, which gives searchFileNotFound rather than
    // searchPathNotFound.
    EXPECT_EQ(first, fs::searchPathNotFound);
    search(root + "/*.*", fs::faArchive, &first);
    EXPECT_EQ(first, fs::searchFileNotFound);

    make("one.txt");
    fs::SearchRec rec;
    ASSERT_EQ(fs::findFirst(root + "/*.*", fs::faArchive, rec), fs::searchOk);
    EXPECT_EQ(fs::findNext(rec), fs::searchNoMoreFiles);
    // Past the end, and even after findClose, findNext keeps answering searchNoMoreFiles.
    EXPECT_EQ(fs::findNext(rec), fs::searchNoMoreFiles);
    fs::findClose(rec);
    EXPECT_EQ(fs::findNext(rec), fs::searchNoMoreFiles);
}

TEST_F(FilesFolder, ShortNamesAreEightDotThreeAndUniqueInTheirFolder) {
    const std::map<std::string, std::string> expected = {
        // Numbered in name order, stepping aside for a real 8.3 name.
        {"MINHAM~1.MP3", "MINHAM~1.MP3"},
        {"Minha M\xC3\xBAsica 2.mp3", "MINHAM~2.MP3"},
        {"Minha M\xC3\xBAsica.mp3", "MINHAM~3.MP3"},
        {"README.TXT", "README.TXT"},
        {"readme.txt", "README~1.TXT"},
        {"a+b.c", "A_B~1.C"},
        {"archive.tar.gz", "ARCHIV~1.GZ"},
        {"page.html", "PAGE~1.HTM"},
        {"\xC3\x81rvore.mid", "\xC1RVORE.MID"},
        {".bashrc", "BASHRC~1"},
    };
    for (auto& [disk, s] : expected) make(disk);
    // faHidden lets .bashrc in; plain files are listed whatever the mask.
    auto found = search(root + "/*", fs::faHidden);
    ASSERT_EQ(found.size(), expected.size());
    // The expected table is keyed by UTF-8 disk names, so each listed code-page name is converted
    // back.
    for (auto& [name, f] : found) EXPECT_EQ(f.shortName, expected.at(fs::textToUtf8(name))) << name;

    // Another listing, with another pattern, gives the same short names.
    auto some = search(root + "/M*", fs::faHidden);
    // Case folding lets "M*" match MINHAM~1.MP3 and both Minha names, and the short names must not
    // change between listings.
    ASSERT_EQ(some.size(), 3u);
    for (auto& [name, f] : some) EXPECT_EQ(f.shortName, found[name].shortName);
}

// Many names sharing their first letters: each takes the next free number, stepping aside for
// real 8.3 names, with the stem cut shorter as the number grows.
TEST_F(FilesFolder, ShortNamesOfManyNamesThatShareTheirStart) {
    make("MUSICA~5.MP3");
    make("MUSIC~12.MP3");
    char name[32];
    for (int i = 1; i <= 120; ++i) {
        std::snprintf(name, sizeof name, "musica %03d.mp3", i);
        make(name);
    }
    // Mask 0 still lists all 120 generated files plus the two real 8.3 names.
    auto found = search(root + "/*.*", 0);
    ASSERT_EQ(found.size(), 122u);
    // Traced: 001 to 004 take ~1 to ~4, and the real ~5 pushes 005 to ~6. From ~10 the stem drops
    // to five letters, and the real MUSIC~12 pushes 011 to ~13. At ~100 it drops to four letters.
    const std::map<std::string, std::string> expected = {
        {"musica 001.mp3", "MUSICA~1.MP3"}, {"musica 004.mp3", "MUSICA~4.MP3"},
        {"musica 005.mp3", "MUSICA~6.MP3"}, {"musica 008.mp3", "MUSICA~9.MP3"},
        {"musica 009.mp3", "MUSIC~10.MP3"}, {"musica 010.mp3", "MUSIC~11.MP3"},
        {"musica 011.mp3", "MUSIC~13.MP3"}, {"musica 097.mp3", "MUSIC~99.MP3"},
        {"musica 098.mp3", "MUSI~100.MP3"}, {"musica 120.mp3", "MUSI~122.MP3"},
        {"MUSICA~5.MP3", "MUSICA~5.MP3"},   {"MUSIC~12.MP3", "MUSIC~12.MP3"}};
    for (auto& [n, s] : expected) EXPECT_EQ(found.at(n).shortName, s) << n;
    std::set<std::string> distinct;
    for (auto& [n, f] : found) distinct.insert(f.shortName);
    // No two entries may share a short name.
    EXPECT_EQ(distinct.size(), found.size());
}
