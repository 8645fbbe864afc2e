// Where the family's data lies: beside the program, wherever it was built or installed.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/profile/profile.h"

namespace platform {
namespace {
namespace fs = std::filesystem;

fs::path programFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return fs::current_path(ec);
    return exe.parent_path();
}

// The nearest share/teluva at or above the program's folder: <prefix>/bin/.. once installed, the
// top of the build tree for the program and the tools and tests built below it.
std::string findDataFolder() {
    if (const char* given = std::getenv("TELUVA_DATA"); given && *given) {
        std::string folder = given;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder;
    }
    const fs::path bin = programFolder();
    std::error_code ec;
    for (fs::path at = bin; !at.empty(); at = at.parent_path()) {
        if (fs::is_directory(at / "share" / "teluva", ec))
            return (at / "share" / "teluva").string();
        if (at == at.parent_path()) break;
    }
    return (bin.parent_path() / "share" / "teluva").string();
}
}  // namespace

std::string dataFolder() {
    // The program does not move while it runs.
    static const std::string folder = findDataFolder();
    return folder;
}

std::string expandFamilyFolder(const std::string& value, std::string_view fileName) {
    if (value.find('@') == std::string::npos) return value;
    std::string folder = profileString("TELUVA", "PGMTELUVA", "", fileName);
    if (folder.empty() || folder[0] == '@') folder = dataFolder();
    std::string out;
    size_t from = 0;
    if (value[0] == '@') {
        out = folder;
        from = 1;
    }
    for (size_t at; (at = value.find("@/", from)) != std::string::npos; from = at + 1)
        out += value.substr(from, at - from) + folder;
    return out + value.substr(from);
}

}  // namespace platform
