// The second voice's front end with its data as built: any text (and any duration and pitch
// factors) gives MBROLA lines that a renderer can read: comments, "name ms [pos% Hz]..." and
// empty lines, nothing else.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "voice.h"

namespace {

void checkLine(const std::string& line) {
    if (line.empty() || line[0] == ';') return;
    std::istringstream in(line);
    std::string name;
    double number = 0;
    in >> name;
    if (name.empty()) std::abort();
    int count = 0;
    while (in >> number) {
        if (number < 0) std::abort();
        ++count;
    }
    if (!in.eof() || count == 0 || count % 2 == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    if (!fuzz::loadVoice()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double duration = 1.0, pitch = 1.0;
    if (size >= 2) {
        duration = 0.25 + data[0] / 64.0;
        pitch = 0.25 + data[1] / 64.0;
        data += 2;
        size -= 2;
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : uttsFront::textToMbrolaLines(text, duration, pitch))
        checkLine(line);
    return 0;
}
