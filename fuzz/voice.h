// The second voice's data files as the build made them, for targets that replace one of them.
#pragma once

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

}  // namespace fuzz
