// Program names <-> disk paths, with stand-in names for disk names the code page cannot hold.
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <array>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/files_internal.h"
#include "platform/files/files_testing.h"

namespace platform::files {
namespace {

// A search's answer, kept while its folder stays unchanged.
struct FolderAnswer {
    char kind = 0;
    std::string folder, name, found;
    timespec changed{};
};

struct NamesState {
    // Per folder key: stand-in name -> disk name, and back.
    std::map<std::string, std::map<std::string, std::string>> toDisk;
    std::map<std::string, std::map<std::string, std::string>> toProgram;
    std::vector<FolderAnswer> answers;  // the latest first
};
NamesState state;

std::string join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool onDisk(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string workingFolder() {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    return ec ? std::string("/") : cwd;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

std::string withNumber(const std::string& name, int n) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) dot = name.size();
    return name.substr(0, dot) + "~" + std::to_string(n) + name.substr(dot);
}

// A stand-in that no other entry of the folder answers to.
std::string newStandIn(const std::string& key, const std::string& diskName) {
    std::string readable = detail::readableFromUtf8(diskName);
    auto& used = state.toDisk[key];
    std::string candidate = readable;
    for (int n = 1; used.count(candidate) || onDisk(join(key, textToUtf8(candidate))); ++n)
        candidate = withNumber(readable, n);
    used[candidate] = diskName;
    state.toProgram[key][diskName] = candidate;
    return candidate;
}

// Whether a name could be written with another case: some character of it has a form in the
// other case. "*" cannot, and a folder of thousands need not be read to find out.
bool hasOtherCase(const std::string& name) {
    static const std::array<bool, 256> cased = [] {
        std::array<int, 256> sharing{};
        for (int c = 0; c < 256; ++c) ++sharing[detail::upperCase(static_cast<unsigned char>(c))];
        std::array<bool, 256> out{};
        for (int c = 0; c < 256; ++c)
            out[c] = sharing[detail::upperCase(static_cast<unsigned char>(c))] > 1;
        return out;
    }();
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return cased[static_cast<unsigned char>(c)]; });
}

// An entry that the typed name stands for when no entry has exactly that name: the one that
// matches it without regard to case, or whose 8.3 name it is.
std::string searchLookAlike(const std::string& key, const std::string& name) {
    std::vector<std::string> disk = folderEntries(key);
    std::vector<std::string> program;
    for (const std::string& d : disk) program.push_back(detail::programName(key, d));
    const std::string* found = nullptr;
    for (size_t i = 0; i < disk.size(); ++i) {
        if (!detail::sameNameNoCase(program[i], name)) continue;
        if (found) return {};  // two candidates: neither is taken
        found = &disk[i];
    }
    if (found || name.find('~') == std::string::npos) return found ? *found : std::string();
    std::vector<std::string> shorts = detail::shortNames(program);
    for (size_t i = 0; i < disk.size(); ++i)
        if (shorts[i] == detail::upperCase(name)) return disk[i];
    return {};
}

std::string lookAlike(const std::string& key, const std::string& name) {
    if (!hasOtherCase(name) && name.find('~') == std::string::npos) return {};
    return folderAnswer('L', key, name, [&] { return searchLookAlike(key, name); });
}

std::string diskName(const std::string& key, const std::string& name) {
    auto folder = state.toDisk.find(key);
    if (folder != state.toDisk.end()) {
        auto it = folder->second.find(name);
        if (it != folder->second.end()) return it->second;
    }
    std::string utf8 = textToUtf8(name);
    if (onDisk(join(key, utf8))) return utf8;
    std::string other = lookAlike(key, name);
    return other.empty() ? utf8 : other;
}

// The folder a conversion has reached, kept as its normalised key so that each part costs only
// its own length: "." is nothing, ".." drops the last part (never above the root).
class FolderWalk {
  public:
    explicit FolderWalk(const std::string& start) : key_(detail::folderKey(start)) {
        if (key_ == "/") key_.clear();  // the root is the empty key inside
    }
    const std::string& key() const {
        static const std::string root = "/";
        return key_.empty() ? root : key_;
    }
    void enter(const std::string& diskName, bool onDisk) {
        ends_.push_back(key_.size());
        key_ += '/';
        key_ += diskName;
        if (!onDisk && missingFrom_ == npos) missingFrom_ = ends_.size();
    }
    void leave() {
        if (ends_.empty()) {
            // Above the folder the walk started in: the key itself is cut back.
            key_.resize(std::min(key_.size(), key_.rfind('/')));
            return;
        }
        key_.resize(ends_.back());
        ends_.pop_back();
        if (missingFrom_ != npos && ends_.size() < missingFrom_) missingFrom_ = npos;
    }
    // Inside a folder that is not on disk there is nothing to look up.
    bool onDisk() const { return missingFrom_ == npos && key_.size() < PATH_MAX; }

  private:
    static constexpr size_t npos = static_cast<size_t>(-1);
    std::string key_;
    std::vector<size_t> ends_;   // the key's length before each part entered
    size_t missingFrom_ = npos;  // depth of the first part entered that is not on disk
};

// Converts each part of a path, knowing the disk folder it lies in. Linear in the path's length.
template <typename Convert>
std::string convertPath(const std::string& path, bool diskSide, Convert convert) {
    if (path.empty()) return {};
    bool absolute = path[0] == '/';
    FolderWalk folder(absolute ? std::string("/") : workingFolder());
    std::string out = absolute ? "/" : "";
    std::unordered_map<std::string, std::string> seen;
    for (size_t start = 0; start < path.size();) {
        size_t end = std::min(path.find('/', start), path.size());
        if (end == start) {
            ++start;
            continue;
        }
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        std::string converted = part;
        if (part == "..") {
            folder.leave();
        } else if (part != ".") {
            const bool lookUp = folder.onDisk();
            if (!lookUp) {
                converted = diskSide ? textToUtf8(part) : detail::readableFromUtf8(part);
            } else {
                // A path going in and out of one folder asks the same thing again and again.
                std::string asked = folder.key() + '\0' + part;
                auto known = seen.find(asked);
                if (known == seen.end())
                    known = seen.emplace(std::move(asked), convert(folder.key(), part)).first;
                converted = known->second;
            }
            const std::string& disk = diskSide ? converted : part;
            folder.enter(disk, lookUp && onDisk(join(folder.key(), disk)));
        }
        if (!out.empty() && out.back() != '/') out += '/';
        out += converted;
    }
    if (path.back() == '/' && out.back() != '/') out += '/';
    return out;
}

}  // namespace

namespace detail {

std::string folderKey(const std::string& diskFolder) {
    std::string key = std::filesystem::path(diskFolder).lexically_normal().string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

std::string programName(const std::string& diskFolder, const std::string& diskName) {
    std::string text;
    if (exactFromUtf8(diskName, text)) return text;
    std::string key = folderKey(diskFolder);
    auto& known = state.toProgram[key];
    auto it = known.find(diskName);
    return it != known.end() ? it->second : newStandIn(key, diskName);
}

}  // namespace detail

// The same name is asked for again and again (the settings file a dozen times at start-up), so
// an answer is kept while the folder's time of change stays the same. A folder changed in the
// last few seconds is searched each time, as a change in the same clock tick would not show.
std::string folderAnswer(char kind, const std::string& folder, const std::string& name,
                         const std::function<std::string()>& search) {
    constexpr size_t kKept = 8;
    constexpr time_t kSettledSeconds = 3;
    struct stat st;
    const bool settled =
        stat(folder.c_str(), &st) == 0 && time(nullptr) - st.st_mtim.tv_sec > kSettledSeconds;
    auto& answers = state.answers;
    if (settled) {
        for (const auto& a : answers)
            if (a.kind == kind && a.folder == folder && a.name == name &&
                a.changed.tv_sec == st.st_mtim.tv_sec && a.changed.tv_nsec == st.st_mtim.tv_nsec)
                return a.found;
    }
    std::string found = search();
    if (settled) {
        answers.insert(answers.begin(), {kind, folder, name, found, st.st_mtim});
        if (answers.size() > kKept) answers.pop_back();
    }
    return found;
}

std::string diskPath(const std::string& name) {
    return convertPath(name, true, diskName);
}

std::string programPath(const std::string& path) {
    return convertPath(path, false, detail::programName);
}

namespace testing {
void reset() {
    state = NamesState{};
}
}  // namespace testing

}  // namespace platform::files
