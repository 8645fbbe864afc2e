// The second voice's diphone list (portug.dfn) from the input, the other files as built; then the
// whole front end on a text (the input's second part, or a text with numbers, abbreviations
// and punctuation). Any file gives MBROLA lines of one line each, or a refusal.
#include <cstdlib>

#include "voice.h"
#include "voice/uttsProsodia.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    if (!fuzz::loadVoice()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto p = fuzz::parts(data, size, 2);
    std::string file = fuzz::writeFile("voice.diphones", p[0]);
    uttsProsodia::freeDiphoneList();
    const bool loaded = uttsProsodia::loadDiphoneList(file);
    if (loaded) {
        for (const std::string& line :
             uttsFront::textToMbrolaLines(p[1].empty() ? fuzz::kVoiceText : p[1]))
            if (line.find('\n') != std::string::npos) std::abort();
    }
    return 0;
}
