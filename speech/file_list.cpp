// Listing the files that match a typed prefix, and their order.
#include <algorithm>

#include "speech/tlarq.h"

namespace tlarq {
namespace {

namespace files = platform::files;

bool kept(const files::SearchRec& rec, uint16_t mask) {
    if (rec.name == "." || rec.name == "..") return false;
    if ((rec.attr & mask) == mask) return true;
    return mask == files::faArchive && !(rec.attr & (files::faDirectory | files::faVolumeID));
}

uint8_t foldByte(uint8_t b) {
    if (b >= 'a' && b <= 'z') return static_cast<uint8_t>(b - 32);
    if (b < 0x80) return b;
    // Old PC code page positions below 0xA6, Windows-1252 from 0xC0 on.
    static const struct {
        const char* bytes;
        uint8_t to;
    } table[] = {
        {"\x80\x87\xC7\xE7", 'C'},
        {"\x81\x96\x97\x9A\xA3\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'U'},
        {"\x82\x88\x89\x8A\x90\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'E'},
        {"\x83\x84\x85\x86\x8E\x8F\xA0\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5", 'A'},
        {"\x8B\x8C\x8D\xA1\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'I'},
        {"\x93\x94\x95\x99\xA2\xD2\xD3\xD4\xD5\xD6\xF2\xF3\xF4\xF5\xF6", 'O'},
        {"\x98\xDD\xFD", 'Y'},
        {"\xA4\xA5\xD1\xF1", 'N'},
        {"\xD7\xF7", 'X'},
        {"\xC6\xE6", 0x91},
    };
    for (const auto& row : table)
        for (const char* p = row.bytes; *p; ++p)
            if (static_cast<uint8_t>(*p) == b) return row.to;
    return 0xFE;
}

// A list shows names and tells folders from files; it never asks for sizes or times.
constexpr files::SearchDetail kListed = files::SearchDetail::kinds;

// The typed name is a prefix of the names wanted.
std::string searchFor(const std::string& pattern) {
    return pattern + (pattern.find('.') != std::string::npos ? "*" : "*.*");
}

std::unique_ptr<TMySearchRec> entryOf(const files::SearchRec& rec) {
    auto entry = std::make_unique<TMySearchRec>();
    entry->searchRec = rec;
    entry->searchRec.findHandle.reset();  // the copy keeps the entry, not the search
    return entry;
}

}  // namespace

FileList listFiles(const std::string& pattern, uint16_t attributes) {
    FileList list;
    files::SearchRec rec;
    for (int r = files::findFirst(searchFor(pattern), attributes, rec, kListed);
         r == files::searchOk; r = files::findNext(rec))
        if (kept(rec, attributes)) list.push_back(entryOf(rec));
    files::findClose(rec);
    return list;
}

FilesAndFolders listFilesAndFolders(const std::string& pattern) {
    // The folders' pattern finds every name the files' pattern finds (it is the same up to the
    // dot, and anything after it), and a folder search gives plain files too.
    const std::string fileSearch = searchFor(pattern);
    const std::string folderSearch = searchFor(pattern.substr(0, pattern.find('.')));
    const std::string fileNames = fileSearch.substr(fileSearch.rfind('/') + 1);
    FilesAndFolders found;
    files::SearchRec rec;
    for (int r = files::findFirst(folderSearch, files::faDirectory, rec, kListed);
         r == files::searchOk; r = files::findNext(rec)) {
        if (kept(rec, files::faDirectory))
            found.folders.push_back(entryOf(rec));
        else if (kept(rec, files::faArchive) &&
                 (fileSearch == folderSearch || files::matchesPattern(fileNames, rec.name)))
            found.files.push_back(entryOf(rec));
    }
    files::findClose(rec);
    return found;
}

std::string foldName(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) c = static_cast<char>(foldByte(static_cast<uint8_t>(c)));
    return folded;
}

int compareNames(const std::string& a, const std::string& b) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // What both begin with compares equal, run for run: the walk starts where they part, or at
    // the start of the run of digits that holds that place (names in one folder often share
    // most of their letters).
    const size_t common = static_cast<size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<long>(std::min(a.size(), b.size())),
                      b.begin())
            .first -
        a.begin());
    size_t i = common;
    while (i > 0 && digit(a[i - 1])) --i;
    size_t j = i;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            // A run of digits against a run of digits: by value, leading zeros aside.
            size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei])) ++ei;
            while (ej < b.size() && digit(b[ej])) ++ej;
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            if (int c = a.compare(si, ei - si, b, sj, ej - sj); c != 0) return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const auto x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[j]);
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    return j < b.size() ? -1 : 0;
}

void sortFiles(FileList& list) {
    struct Keyed {
        std::string folded;
        std::unique_ptr<TMySearchRec> entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    for (auto& entry : list)
        keyed.push_back({foldName(entry->searchRec.findData.fileName), std::move(entry)});
    // Names that fold alike keep one order: by the names themselves.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (int c = compareNames(a.folded, b.folded); c != 0) return c < 0;
        return compareNames(a.entry->searchRec.findData.fileName,
                            b.entry->searchRec.findData.fileName) < 0;
    });
    list.clear();
    for (Keyed& k : keyed) list.push_back(std::move(k.entry));
}

}  // namespace tlarq
