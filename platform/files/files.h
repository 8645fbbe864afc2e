// Stands in for the run-time's file search (find-first/find-next), its file and folder tests and
// the current folder, on POSIX and std::filesystem.
//
// Names inside the program are Windows-1252; on disk they are UTF-8. A disk name that has no
// Windows-1252 form (a character outside the code page, or bytes that are not UTF-8) gets a
// readable stand-in name, remembered for its folder, so that the program can list it, show it and
// open it again by that name (diskPath turns it back into the exact bytes on disk).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace platform::files {

// Attribute bits of a search entry, as the run-time reports them.
constexpr uint32_t faReadOnly = 0x01;
constexpr uint32_t faHidden = 0x02;    // the name starts with "."
constexpr uint32_t faSysFile = 0x04;   // not a plain file or folder: devices, sockets, broken links
constexpr uint32_t faVolumeID = 0x08;  // never set: there are no volume labels here
constexpr uint32_t faDirectory = 0x10;
constexpr uint32_t faArchive = 0x20;  // every plain file

// Search results.
constexpr int searchOk = 0;
constexpr int searchFileNotFound = 2;  // nothing matches
constexpr int searchPathNotFound = 3;  // the folder of the pattern cannot be read
constexpr int searchNoMoreFiles = 18;

struct FolderNames;  // every name of a searched folder, for the 8.3 names made over all of them

// The part of the system's find data that the program uses.
struct FindData {
    uint32_t fileAttributes = 0;
    std::string fileName;                 // long name, Windows-1252
    std::shared_ptr<FolderNames> folder;  // shared by the entries of one search
};

// The generated 8.3 name of an entry, upper case, never empty. The names of the whole folder are
// made the first time one of them is asked for (so that a short name does not depend on the
// pattern); a listing that never asks never pays for them.
std::string alternateFileName(const FindData& data);

struct SearchState;  // the entries of one search, taken when it starts

struct SearchRec {
    int32_t time = 0;  // modification time, packed DOS date and time (local)
    int64_t size = 0;
    uint32_t attr = 0;
    std::string name;  // == findData.fileName
    uint32_t excludeAttr = 0;
    std::shared_ptr<SearchState> findHandle;
    FindData findData;
};

// Starts a search. The pattern is an optional folder ("/" separated) followed by a name pattern
// with "*" and "?", matched without regard to case; "*.*" also matches names without a dot.
// Folders, hidden and system entries are left out unless their bits are in attr; "." and ".."
// are reported like folders (never at the root). Returns searchOk and fills rec with the first
// entry, or an error code.
//
// With SearchDetail::kinds, plain files and folders are known from the folder's listing alone,
// without asking the file system about each one (a folder of thousands of names lists several
// times faster): their faReadOnly bit is not reported and their size and time are 0. Links and
// entries of unknown kind are looked up as with SearchDetail::full.
enum class SearchDetail { full, kinds };
int findFirst(const std::string& pattern, uint32_t attr, SearchRec& rec,
              SearchDetail detail = SearchDetail::full);
// Whether a name matches a search's name pattern, as findFirst matches it.
bool matchesPattern(const std::string& namePattern, const std::string& name);
// The next entry, or searchNoMoreFiles.
int findNext(SearchRec& rec);
void findClose(SearchRec& rec);

bool fileExists(const std::string& name);  // exists and is not a folder
bool folderExists(const std::string& name);
// The absolute current folder, without a final "/" unless it is the root.
std::string currentFolder();
bool setCurrentFolder(const std::string& folder);
// The user's music folder (program name): $XDG_MUSIC_DIR when set (empty: none), else its line
// in the user's user-dirs.dirs ("$HOME/..." expanded); empty when none is named.
std::string musicFolder();

// Opens the file of a program name for reading, when it is a regular file: a FIFO or a device
// would block the program or never end. A descriptor, or -1.
int openRegularFile(const std::string& name);
// At most `most` bytes from the start of such a file; false when it cannot be opened.
bool readRegularFile(const std::string& name, size_t most, std::string& bytes);
// At most `most` bytes from a stream, read in pieces: a file of a few kilobytes costs a few
// kilobytes, whatever the bound.
std::string readAtMost(std::istream& in, size_t most);

// Program name (Windows-1252) to the path on disk (UTF-8). Each part is, in this order: a name
// given out by this module for that folder, the name converted, or (when that does not exist) the
// one entry of the folder whose name matches it without regard to case or whose 8.3 name it is.
std::string diskPath(const std::string& name);

// What search() answers for a name in a folder, kept while the folder stays unchanged: for
// searches that read a whole folder, which may hold 100,000 names. kind tells apart searches
// that answer different questions about the same name.
std::string folderAnswer(char kind, const std::string& folder, const std::string& name,
                         const std::function<std::string()>& search);
// Path on disk to the program's name for it (see the top of this file).
std::string programPath(const std::string& path);

// Whether the bytes are valid UTF-8 (plain ASCII is).
bool isUtf8(const std::string& bytes);
// Plain text conversions; characters without a Windows-1252 form become "?".
std::string textFromUtf8(const std::string& utf8);
std::string textToUtf8(const std::string& text);

}  // namespace platform::files
