/*
 * Reads values from INI-style profile files the way the Windows profile calls do. The file is
 * found by name without regard to case, read whole into memory in the program's code page, and
 * scanned line by line for the first matching key of the wanted section. A name without a folder
 * lies in the Windows folder, which comes from the environment.
 */
#include "platform/profile/profile.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/files/files.h"

namespace platform {
namespace {
namespace fs = std::filesystem;

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Keeps at most bufferSize - 1 characters, leaving room for the zero that Windows counts: 255
// keeps 254, while 1 and 0 keep nothing.
std::string limited(std::string_view s, size_t bufferSize) {
    if (bufferSize == 0) return {};
    return std::string(s.substr(0, bufferSize - 1));
}

// A profile file is a few kilobytes; anything past this is not read.
constexpr std::streamsize kMostFileBytes = 1 << 20;

// The whole file, its values in the program's code page: a file that is UTF-8 throughout (as
// editors write it today) is converted, any other is taken as Windows-1252 already.
bool readProfile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text = files::readAtMost(in, static_cast<size_t>(kMostFileBytes));
    // The byte-order mark is removed first, so neither the UTF-8 check nor the first line ever
    // sees it.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (files::isUtf8(text)) text = files::textFromUtf8(text);
    return true;
}
}  // namespace

std::string windowsFolder() {
    std::string dir;
    if (const char* w = std::getenv("TELUVA_WINDIR"); w && *w) {
        dir = w;
    } else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
        dir = std::string(x) + "/teluva";
    } else {
        const char* home = std::getenv("HOME");
        dir = std::string(home ? home : ".") + "/.config/teluva";
    }
    // Each branch above leaves dir non-empty, so back() always has a character to look at.
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string profilePath(std::string_view fileName) {
    std::string name(fileName);
    // Windows-style separators in profile names become slashes before the path is split into
    // folder and file name.
    for (char& c : name)
        if (c == '\\') c = '/';
    fs::path p(name);
    fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(windowsFolder());
    std::string leaf = p.filename().string();
    std::error_code ec;
    fs::path exact = folder / leaf;
    // The exact name is tried first. Only when it is missing is the folder scanned, through
    // files::folderAnswer, for a regular file whose name matches without regard to case.
    if (fs::is_regular_file(exact, ec)) return exact.string();
    return files::folderAnswer('P', folder.string(), leaf, [&] {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (sameNoCase(it->path().filename().string(), leaf) &&
                fs::is_regular_file(it->path(), error))
                return it->path().string();
        }
        return std::string();
    });
}

std::string profileString(std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::string_view fileName,
                          size_t bufferSize) {
    std::string fallback = limited(trim(defaultValue), bufferSize);
    std::string path = profilePath(fileName);
    if (path.empty()) return fallback;
    std::string text;
    if (!readProfile(path, text)) return fallback;
    std::istringstream in(text);
    std::string wantSection(trim(section)), wantKey(trim(key));
    bool inSection = false;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view l = trim(line);
        if (l.empty() || l.front() == ';') continue;
        if (l.front() == '[') {
            size_t close = l.find(']');
            // A header without ']' takes the rest of the line as its name. Every matching header
            // switches the search back on, so a section written twice is searched in both places.
            std::string_view name =
                l.substr(1, close == std::string_view::npos ? l.npos : close - 1);
            inSection = sameNoCase(trim(name), wantSection);
            continue;
        }
        if (!inSection) continue;
        size_t eq = l.find('=');
        if (eq == std::string_view::npos) continue;
        if (!sameNoCase(trim(l.substr(0, eq)), wantKey)) continue;
        std::string_view value = trim(l.substr(eq + 1));
        // One pair of matching quotes is removed, so Voz = "br4" gives br4. A value such as 'x"
        // keeps both quotes, and a lone quote is shorter than two characters and stays.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return limited(value, bufferSize);
    }
    return fallback;
}

}  // namespace platform
