// File and folder tests and the current folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/files.h"

namespace platform::files {
namespace {

// An empty name is refused before diskPath converts it, and stat follows links, so a link counts
// as whatever it leads to and a link that leads nowhere counts as neither a file nor a folder.
bool statOf(const std::string& name, struct stat& st) {
    return !name.empty() && stat(diskPath(name).c_str(), &st) == 0;
}

// XDG_MUSIC_DIR="$HOME/Música" as the desktop's user-dirs.dirs writes it.
std::string musicFromUserDirs() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A non-empty XDG_CONFIG_HOME wins, then HOME plus "/.config"; with neither set the search
    // gives up and returns empty.
    std::string file = config && *config ? std::string(config)
                       : home            ? std::string(home) + "/.config"
                                         : std::string();
    if (file.empty()) return {};
    std::ifstream in(file + "/user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_MUSIC_DIR=\"";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        value = value.substr(0, value.find('"'));
        // Only a leading "$HOME" is replaced, its five characters cut off: with HOME=/home/u,
        // "$HOME/Música" becomes "/home/u/Música".
        if (value.rfind("$HOME", 0) == 0) value = (home ? home : "") + value.substr(5);
        return value;
    }
    return {};
}

}  // namespace

std::string musicFolder() {
    const char* music = std::getenv("XDG_MUSIC_DIR");
    // The environment variable is used ahead of the config file; an empty path is returned as is,
    // not passed through programPath.
    const std::string path = music ? std::string(music) : musicFromUserDirs();
    return path.empty() ? path : programPath(path);
}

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
    // When the working folder cannot be read, the root is reported instead.
    return ec ? std::string("/") : programPath(cwd);
}

bool setCurrentFolder(const std::string& folder) {
    return !folder.empty() && chdir(diskPath(folder).c_str()) == 0;
}

}  // namespace platform::files
