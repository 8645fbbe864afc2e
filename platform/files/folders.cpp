// File and folder tests and the current folder.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files/files.h"

namespace platform::files {
namespace {

bool statOf(const std::string& name, struct stat& st) {
    return !name.empty() && stat(diskPath(name).c_str(), &st) == 0;
}

}  // namespace

bool fileExists(const std::string& name) {
    struct stat st;
    return statOf(name, st) && !S_ISDIR(st.st_mode);
}

bool folderExists(const std::string& name) {
    struct stat st;
    return statOf(name, st) && S_ISDIR(st.st_mode);
}

std::string currentFolder() {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    return ec ? std::string("/") : programPath(cwd);
}

bool setCurrentFolder(const std::string& folder) {
    return !folder.empty() && chdir(diskPath(folder).c_str()) == 0;
}

}  // namespace platform::files
