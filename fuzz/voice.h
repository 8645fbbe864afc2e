// The second voice's data files as the build made them, for targets that replace one of them.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"
#include "voice/uttsFront.h"
#include "voice/uttsProsodia.h"

namespace fuzz {

// The diphone list is made by the voice builder; here it names every pair of the phonemes.
inline std::string everyPairList() {
    static const std::string path = [] {
        std::ifstream in(dataHome() + "voice/fonemas.txt");
        std::vector<std::string> names;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string name;
            words >> name;
            names.push_back(name);
        }
        std::string list;
        for (const auto& a : names)
            for (const auto& b : names) list += a + ' ' + b + '\n';
        return writeFile("portug.dfn", list);
    }();
    return path;
}

inline uttsFront::DataFiles voiceFiles() {
    uttsFront::DataFiles files = uttsFront::dataFilesIn(dataHome() + "voice");
    files.diphones = everyPairList();
    return files;
}

// Loads every file of the voice as built, quietly; false when one is refused.
inline bool loadVoice() {
    uttsProsodia::setMessageHook([](const std::string&) {});
    std::string error;
    return uttsFront::loadFrontEnd(voiceFiles(), error);
}

constexpr const char* kVoiceText =
    "Dr. Silva pagou R$ 1.234,56 em 12/03/2024, às 14h30; 3º lugar! Sr. e Sra. ok? XYZ.";

// The initialiser of a target that replaces one file: the voice as built, headless.
inline int startVoice() {
    headless();
    if (!loadVoice()) std::abort();
    return 0;
}

// One file of the voice from the input's first part, through `load` (false: refused); then the
// whole front end on the second part, or on kVoiceText. Every MBROLA line is one line.
template <typename Load>
int fuzzVoiceFile(const uint8_t* data, size_t size, const char* name, Load load) {
    auto p = parts(data, size, 2);
    if (load(writeFile(name, p[0])))
        for (const std::string& line :
             uttsFront::textToMbrolaLines(p[1].empty() ? kVoiceText : p[1]))
            if (line.find('\n') != std::string::npos) std::abort();
    return 0;
}

}  // namespace fuzz
