// tlarq: naming a file by ear. The name is typed on a spoken input line, or chosen from a spoken,
// scrollable and markable list of the matching files in a window below the line; the screen
// under the list is put back afterwards.
//
// Text is Windows-1252 bytes; folders are separated by "/".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace tlarq {

// One listed file.
struct TMySearchRec {
    platform::files::SearchRec searchRec;
    bool marked = false;
};
using FileList = std::vector<std::unique_ptr<TMySearchRec>>;

// The files whose names begin with pattern (a "." in it splits name and extension prefixes),
// filtered by the attribute mask; "." and ".." never. In the order the search finds them. Only
// the kinds of the entries are read (see SearchDetail): sizes and times are 0.
FileList listFiles(const std::string& pattern, uint16_t attributes);
// The files as listFiles(pattern, faArchive) and the folders as listFiles(the pattern up to its
// ".", faDirectory) gives them, from one reading of the folder.
struct FilesAndFolders {
    FileList files, folders;
};
FilesAndFolders listFilesAndFolders(const std::string& pattern);
// A name for sorting: a-z upper-cased, accented letters to their base letter.
std::string foldName(const std::string& name);
// Natural order of two names (-1, 0, 1): byte by byte, but a run of digits against a run of
// digits by its value, so "faixa 2" comes before "faixa 10".
int compareNames(const std::string& a, const std::string& b);
// Ascending by folded name in natural order; names that fold alike by the names themselves.
void sortFiles(FileList& list);

// Lists the matching files in the window (1-based, inclusive) and lets the user choose one.
// result: the chosen name (with its folder when that is not the current one), "@TAB@" after Tab,
// or empty. The current folder is the same afterwards.
// watch, when given, is told each file that becomes the current entry (with its folder), before
// its name is heard; it must return at once.
using NameWatch = std::function<void(const std::string&)>;
void chooseFile(int32_t left, int32_t top, int32_t right, int32_t bottom,
                const std::string& pattern, uint16_t attributes, std::string& result,
                const NameWatch& watch = {});
// The whole dialogue: a name typed at the cursor, or chosen from a list of up to `rows` rows.
// name: a file name, a folder name (ending in "/"), or empty when the user gave up.
// watch, when given, is told the name as it stands while it is typed (each change) and while
// the list is gone through (each file reached), so that a caller can get a file ready.
void readFileName(int32_t rows, const std::string& defaultPattern, std::string& name,
                  const NameWatch& watch = {});

}  // namespace tlarq
