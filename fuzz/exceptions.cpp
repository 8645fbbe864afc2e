// Both exception dictionaries (portug.exc of the built-in voice and of the second voice),
// loaded from the same bytes and looked up with words of the input and of the file.
#include "support.h"
#include "synth/tlinter.h"
#include "synth/tlinter_testing.h"
#include "voice/uttsExcessoes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tlinter::testing::reset();
    tlinter::loadRules(fuzz::dataHome() + "regras.rgr");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto p = fuzz::parts(data, size, 2);
    std::string file = fuzz::writeFile("portug.exc", p[0]);

    tlinter::loadExceptions(file);  // replaces the table the last input loaded
    tlinter::translateText(p[1].empty() ? "casa sms bolo" : p[1]);

    uttsExcessoes::clearVoiceExceptions();
    uttsExcessoes::loadVoiceExceptions(file);
    std::string word;
    for (char c : p[0] + "\n" + p[1]) {
        if (c == '\n' || c == '=' || c == ' ') {
            if (!word.empty()) uttsExcessoes::lookupVoiceException(word);
            word.clear();
        } else {
            word += c;
        }
    }
    uttsExcessoes::clearVoiceExceptions();
    return 0;
}
