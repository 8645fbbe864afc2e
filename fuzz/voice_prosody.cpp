// The second voice's prosody file (portug.pro) from the input, the other files as built; then the
// whole front end on a text (the input's second part, or a text with numbers, abbreviations
// and punctuation). Any file gives MBROLA lines of one line each, or a refusal.
#include "voice.h"
#include "voice/uttsProsodia.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return fuzz::startVoice();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::fuzzVoiceFile(data, size, "voice.prosody", [](const std::string& file) {
        return uttsProsodia::loadProsody(file);
    });
}
