// The abbreviation table. It grows with the file: lines past the 2,000th are kept too, so a
// long file loses nothing and never writes past the table.
#include <cstdio>
#include <utility>
#include <vector>

#include "voice/uttsPreproc.h"
#include "voice/uttsText.h"

namespace uttsPreproc {

namespace {

constexpr std::size_t expansionLimit = 999;

struct State {
    std::vector<std::pair<std::string, std::string>> table;  // key (upper case), expansion
};

State& state() {
    static State s;
    return s;
}

}  // namespace

bool loadAbbreviations(const std::string& fileName) {
    State& st = state();
    st.table.clear();
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) return false;
    std::string line;
    while (uttsText::readLine(f, line)) {
        line = uttsText::trim(line);
        if (line.empty() || line[0] == ';') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            st.table.emplace_back("", "");  // never matches
            continue;
        }
        std::string expansion = uttsText::trim(std::string_view(line).substr(eq + 1));
        if (expansion.size() > expansionLimit) expansion.resize(expansionLimit);
        st.table.emplace_back(uttsText::upper(uttsText::trim(line.substr(0, eq))), expansion);
    }
    std::fclose(f);
    return true;
}

std::string lookupAbbreviation(const std::string& word) {
    const std::string key = uttsText::upper(word);
    if (key.empty()) return "";
    for (const auto& [k, expansion] : state().table)
        if (k == key) return expansion;
    return "";
}

int abbreviationCount() {
    return static_cast<int>(state().table.size());
}

}  // namespace uttsPreproc
