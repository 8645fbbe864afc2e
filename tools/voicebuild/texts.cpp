/*
 * Parses the line-based text lists. Each kept line is trimmed, split at its first blank or tab
 * into a code and the trimmed rest, and stored with its 1-based line number.
 */
#include "texts.h"

#include <fstream>

namespace voicebuild {

namespace {
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}
}  // namespace

bool readTexts(const std::string& path, std::vector<TextEntry>& out, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    for (int n = 1; std::getline(f, line); ++n) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Trailing blanks are already gone, so a lone code finds no gap and fails. For example,
        // "12  texto" gives code "12" and text "texto".
        size_t gap = line.find_first_of(" \t");
        if (gap == std::string::npos) {
            error = path + ":" + std::to_string(n) + ": code without text";
            return false;
        }
        out.push_back({line.substr(0, gap), trim(line.substr(gap)), n});
    }
    return true;
}

}  // namespace voicebuild
