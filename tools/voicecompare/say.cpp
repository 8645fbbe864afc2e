/*
 * Prints, one per line in UTF-8, the MBROLA input lines the voice front end makes for a text,
 * after loading the front end's data files from a folder. The text goes in as Windows-1252, and
 * the lines and any load error are converted back to UTF-8 on output.
 */
#include "say.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/window/codepage.h"
#include "voice/uttsFront.h"

namespace voicecompare {

namespace {

// A diphone list naming every pair of the inventory's phonemes.
std::string everyPair(const std::string& dataFolder) {
    std::ifstream in(dataFolder + "/fonemas.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        // Comment lines and empty lines name no phoneme; of the other lines only the first
        // blank-separated word is kept.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name;
        words >> name;
        names.push_back(name);
    }
    const auto path = std::filesystem::temp_directory_path() /
                      ("voicecompare_" + std::to_string(::getpid()) + ".dfn");
    std::ofstream out(path);
    for (const auto& a : names)
        for (const auto& b : names) out << a << ' ' << b << '\n';
    return path.string();
}

}  // namespace

int printLines(const std::string& utf8Text, const std::string& dataFolder, const std::string& dfn) {
    uttsFront::DataFiles files = uttsFront::dataFilesIn(dataFolder);
    files.diphones = dfn.empty() ? everyPair(dataFolder) : dfn;
    std::string error;
    const bool loaded = uttsFront::loadFrontEnd(files, error);
    // Only the temporary list made by everyPair is removed, whether loading worked or not; a dfn
    // file given by the caller is left in place.
    if (dfn.empty()) std::filesystem::remove(files.diphones);
    if (!loaded) {
        std::fprintf(stderr, "voicecompare: %s\n", platform::cp1252ToUtf8(error).c_str());
        return 1;
    }
    for (const std::string& line : uttsFront::textToMbrolaLines(platform::utf8ToCp1252(utf8Text)))
        std::printf("%s\n", platform::cp1252ToUtf8(line).c_str());
    return 0;
}

}  // namespace voicecompare
