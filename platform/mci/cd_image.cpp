#include "platform/mci/cd_image.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/files.h"

namespace platform::mci_detail {
namespace {
namespace fs = std::filesystem;

// A sheet is a few kilobytes; nothing past this is read.
constexpr std::streamsize kMostSheetBytes = 1 << 20;

bool startsWithWord(const std::string& line, const char* word, size_t& after) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    size_t n = std::char_traits<char>::length(word);
    if (line.size() < i + n) return false;
    for (size_t k = 0; k < n; ++k)
        if (std::toupper(static_cast<unsigned char>(line[i + k])) != word[k]) return false;
    if (line.size() > i + n && line[i + n] != ' ' && line[i + n] != '\t') return false;
    after = i + n;
    return true;
}

// The name of a FILE line, quoted or up to the next blank; rest is what follows it (the type).
std::string fileName(const std::string& line, size_t from, std::string& rest) {
    size_t i = line.find_first_not_of(" \t", from);
    if (i == std::string::npos) return {};
    size_t end = 0;
    std::string name;
    if (line[i] == '"') {
        end = line.find('"', i + 1);
        if (end == std::string::npos) return {};
        name = line.substr(i + 1, end - i - 1);
        ++end;
    } else {
        end = std::min(line.find_first_of(" \t\r", i), line.size());
        name = line.substr(i, end - i);
    }
    rest = line.substr(end);
    return name;
}

// The data file a sheet names: beside the sheet, as written, or by its last part (sheets made on
// another system carry its folders), or that part without regard to case.
fs::path findData(const fs::path& sheet, std::string name) {
    std::error_code ec;
    fs::path folder = sheet.parent_path();
    fs::path asWritten = fs::path(name).is_absolute() ? fs::path(name) : folder / name;
    if (fs::is_regular_file(asWritten, ec)) return asWritten;
    size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    if (fs::is_regular_file(folder / name, ec)) return folder / name;
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (lower(it->path().filename().string()) == lower(name) && it->is_regular_file(ec))
            return it->path();
    return {};
}

// The other half of a BIN/CUE pair as libcdio names it: "cue" and "bin" swap, "CUE" and "BIN";
// empty for any other spelling.
std::string libraryTwin(const std::string& name) {
    if (name.size() < 4 || name[name.size() - 4] != '.') return {};
    std::string ext = name.substr(name.size() - 3), stem = name.substr(0, name.size() - 3);
    if (ext == "cue") return stem + "bin";
    if (ext == "CUE") return stem + "BIN";
    if (ext == "bin") return stem + "cue";
    if (ext == "BIN") return stem + "CUE";
    return {};
}

bool isSheetName(const std::string& name) {
    return name.size() >= 4 && name[name.size() - 4] == '.' &&
           (name.ends_with("cue") || name.ends_with("CUE"));
}

// Where libcdio looks for the data of a sheet; a name not spelt as a sheet is not taken for one.
std::string whereLibraryLooks(const std::string& sheet) {
    return isSheetName(sheet) ? libraryTwin(sheet) : std::string();
}

// The sheet libcdio parses for a source: the source when it is a sheet, else the sheet named
// like its data; empty when libcdio takes it for neither.
std::string sheetLibraryReads(const std::string& source) {
    return isSheetName(source) ? source : libraryTwin(source);
}

// Whether a sheet numbers its tracks 1, 2, 3 and so on, to 99 at most. libcdio writes past the
// end of its track table when the first track is numbered 66 or more.
bool tracksInOrder(const std::string& sheet) {
    std::ifstream in(sheet, std::ios::binary);
    std::string text = files::readAtMost(in, kMostSheetBytes);
    std::replace(text.begin(), text.end(), '\r', '\n');
    std::istringstream lines(text);
    std::string line;
    int expected = 1;
    for (size_t after = 0; std::getline(lines, line);) {
        if (!startsWithWord(line, "TRACK", after)) continue;
        size_t i = line.find_first_not_of(" \t", after);
        if (i == std::string::npos) return false;
        size_t end = std::min(line.find_first_of(" \t", i), line.size());
        std::string number = line.substr(i, end - i);
        auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
        if (number.size() > 3 || !std::all_of(number.begin(), number.end(), digit)) return false;
        if (std::stoi(number) != expected || expected > 99) return false;
        ++expected;
    }
    return expected > 1;
}

std::string privateFolder() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR", ""}) {
        const char* value = *variable ? std::getenv(variable) : "/tmp";
        if (value == nullptr || *value == '\0') continue;
        std::string pattern = std::string(value) + "/sonateca-cd-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) return pattern;
    }
    return {};
}

}  // namespace

CueImage::CueImage(const std::string& source) : source_(source) {
    std::error_code ec;
    std::string lower = source;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".cue") != 0) return;
    if (!fs::is_regular_file(source, ec)) return;
    std::ifstream in(source, std::ios::binary);
    std::string text = files::readAtMost(in, static_cast<size_t>(kMostSheetBytes));

    // One data file only: libcdio reads a single one.
    std::istringstream lines(text);
    std::string line, rewritten, named;
    int files = 0;
    for (size_t after = 0; std::getline(lines, line);) {
        if (startsWithWord(line, "FILE", after)) {
            ++files;
            std::string rest;
            named = fileName(line, after, rest);
            line = "FILE \"disc.bin\"" + rest;
        }
        rewritten += line + "\n";
    }
    if (files != 1 || named.empty()) return;
    fs::path data = findData(fs::absolute(source, ec), named);
    if (data.empty()) return;
    std::string looked = whereLibraryLooks(source);
    if (!looked.empty() && fs::equivalent(looked, data, ec)) return;

    folder_ = privateFolder();
    if (folder_.empty()) return;
    std::ofstream(folder_ + "/disc.cue", std::ios::binary) << rewritten;
    fs::create_symlink(fs::absolute(data, ec), folder_ + "/disc.bin", ec);
    if (!ec) source_ = folder_ + "/disc.cue";
}

bool CueImage::safeForLibrary() const {
    std::error_code ec;
    const std::string sheet = sheetLibraryReads(source_);
    for (const std::string& path : {sheet, whereLibraryLooks(source_)}) {
        if (path.empty()) continue;
        fs::file_status status = fs::status(path, ec);
        if (fs::exists(status) && !fs::is_regular_file(status)) return false;
    }
    return sheet.empty() || !fs::exists(sheet, ec) || tracksInOrder(sheet);
}

CueImage::~CueImage() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

}  // namespace platform::mci_detail
