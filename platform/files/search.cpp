// Find-first/find-next over one folder: the folder is read when the search starts.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/files_internal.h"

namespace platform::files {

// One instance is shared through shared_ptr by every FindData of one folder read, so the short
// names are made once for the whole folder; index maps a program name to its place in names.
struct FolderNames {
    std::vector<std::string> names;   // program names, in the folder's order
    std::vector<std::string> shorts;  // made when first asked
    std::unordered_map<std::string, size_t> index;
};

// The entries that passed the search, in sorted order; next is the entry that fill hands out next.
struct SearchState {
    struct Entry {
        FindData data;
        int32_t time = 0;
        int64_t size = 0;
    };
    std::vector<Entry> entries;
    size_t next = 0;
};

namespace {

// Packs local time as a DOS date and time: years since 1980 shifted by 9, month by 5, then the
// day, above hour by 11, minute by 5 and seconds/2; 15 March 1990 gives the date
// (10<<9)|(3<<5)|15.
int32_t dosTime(time_t t) {
    tm local{};
    localtime_r(&t, &local);
    if (local.tm_year < 80) return (1 << 16) | (1 << 21);  // 1 January 1980, the earliest
    uint32_t date = ((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday;
    uint32_t clock = (local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2);
    return static_cast<int32_t>((date << 16) | clock);
}

uint32_t attributesOf(const std::string& name, const struct stat& st, bool followed) {
    uint32_t attr = 0;
    if (!followed)
        attr = faSysFile;  // a link that leads nowhere
    else if (S_ISDIR(st.st_mode))
        attr = faDirectory;
    else if (S_ISREG(st.st_mode))
        attr = faArchive;
    else
        attr = faSysFile;
    // Read-only is set only when the link was followed and the owner has no write bit; every name
    // starting with "." except ".." is hidden ("." alone is too short).
    if (followed && !(st.st_mode & S_IWUSR)) attr |= faReadOnly;
    if (name.size() > 1 && name[0] == '.' && name != "..") attr |= faHidden;
    return attr;
}

struct DiskEntry {
    std::string disk;
    SearchState::Entry entry;
};

// A plain file or folder as the folder's listing gives it: kind and name, nothing more.
bool readKind(const dirent& e, DiskEntry& out) {
    // Any other listing type, DT_UNKNOWN and links included, returns false, so readFolder falls
    // back to readEntry; size and time stay zero here.
    if (e.d_type != DT_REG && e.d_type != DT_DIR) return false;
    out.disk = e.d_name;
    struct stat st {};
    // A made-up mode with the owner write bit, so that no entry is marked read-only without a
    // stat.
    st.st_mode = (e.d_type == DT_DIR ? S_IFDIR : S_IFREG) | S_IWUSR;
    out.entry.data.fileAttributes = attributesOf(out.disk, st, true);
    return true;
}

// Looked up relative to the open folder: the system walks no path for each entry.
bool readEntry(int folderFd, const std::string& disk, DiskEntry& out) {
    struct stat st;
    bool followed = fstatat(folderFd, disk.c_str(), &st, 0) == 0;
    // When following fails, the entry itself is looked at, so a dangling link is kept as a system
    // file; only when both fail is the entry dropped.
    if (!followed && fstatat(folderFd, disk.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    out.disk = disk;
    out.entry.data.fileAttributes = attributesOf(disk, st, followed);
    out.entry.size = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
    out.entry.time = dosTime(st.st_mtime);
    return true;
}

// Every entry of the folder, named for the program.
bool readFolder(const std::string& folder, SearchDetail detail, std::vector<DiskEntry>& entries) {
    DIR* d = opendir(folder.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        // "." and ".." are listed in every folder except the root.
        if ((n == "." || n == "..") && folder == "/") continue;
        DiskEntry entry;
        if ((detail == SearchDetail::kinds && readKind(*e, entry)) || readEntry(dirfd(d), n, entry))
            entries.push_back(std::move(entry));
    }
    closedir(d);
    std::sort(entries.begin(), entries.end(),
              [](const DiskEntry& a, const DiskEntry& b) { return a.disk < b.disk; });
    auto names = std::make_shared<FolderNames>();
    names->names.reserve(entries.size());
    for (DiskEntry& e : entries) {
        e.entry.data.fileName = detail::programName(folder, e.disk);
        e.entry.data.folder = names;
        names->names.push_back(e.entry.data.fileName);
    }
    return true;
}

void fill(SearchRec& rec) {
    const SearchState::Entry& e = rec.findHandle->entries[rec.findHandle->next++];
    rec.findData = e.data;
    rec.name = e.data.fileName;
    rec.attr = e.data.fileAttributes;
    rec.size = e.size;
    rec.time = e.time;
}

}  // namespace

std::string alternateFileName(const FindData& data) {
    FolderNames* folder = data.folder.get();
    // Without a shared folder the short name is made for this name alone and may differ from the
    // one a listing would give.
    if (folder == nullptr) return detail::shortNames({data.fileName}).front();
    // Made on the first request for the folder; each later call reuses shorts and index.
    if (folder->shorts.empty() && !folder->names.empty()) {
        folder->shorts = detail::shortNames(folder->names);
        for (size_t i = 0; i < folder->names.size(); ++i)
            folder->index.emplace(folder->names[i], i);
    }
    auto it = folder->index.find(data.fileName);
    return it != folder->index.end() ? folder->shorts[it->second]
                                     : detail::shortNames({data.fileName}).front();
}

int findFirst(const std::string& pattern, uint32_t attr, SearchRec& rec, SearchDetail detail) {
    rec = SearchRec{};
    size_t slash = pattern.rfind('/');
    std::string folderPart = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    std::string namePart = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::error_code ec;
    std::filesystem::path where = diskPath(folderPart.empty() ? "." : folderPart);
    std::string folder = detail::folderKey(std::filesystem::absolute(where, ec).string());
    std::vector<DiskEntry> all;
    if (!readFolder(folder, detail, all)) return searchPathNotFound;

    // Hidden, system, volume and folder entries are left out unless attr asks for them:
    // attr=faDirectory lets folders in but keeps hidden and system entries out; archive and
    // read-only bits never exclude.
    rec.excludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    auto found = std::make_shared<SearchState>();
    for (DiskEntry& e : all) {
        if (e.entry.data.fileAttributes & rec.excludeAttr) continue;
        if (!detail::wildcardMatch(namePart, e.entry.data.fileName)) continue;
        found->entries.push_back(std::move(e.entry));
    }
    // With no match findHandle stays empty, so findNext answers searchNoMoreFiles.
    if (found->entries.empty()) return searchFileNotFound;
    rec.findHandle = std::move(found);
    fill(rec);
    return searchOk;
}

int findNext(SearchRec& rec) {
    // Also answers searchNoMoreFiles once every found entry has been handed out, or after
    // findClose.
    if (!rec.findHandle || rec.findHandle->next >= rec.findHandle->entries.size())
        return searchNoMoreFiles;
    fill(rec);
    return searchOk;
}

void findClose(SearchRec& rec) {
    rec.findHandle.reset();
}

}  // namespace platform::files
