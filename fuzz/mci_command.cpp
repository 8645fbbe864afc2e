// Media command strings: the word splitter and request parser, then the whole command
// interpreter for any command that does not open a device (opening plays real media; the
// media targets cover what is opened).
#include <cstring>
#include <string>
#include <vector>

#include "platform/mci/command.h"
#include "platform/mci/mci.h"
#include "platform/mci/mci_testing.h"
#include "support.h"

namespace md = platform::mci_detail;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    platform::mci_testing::setMediaOptions("ao=null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string command(reinterpret_cast<const char*>(data), size);
    std::vector<md::Word> words;
    if (md::splitWords(command, words) == 0) {
        for (const md::Word& w : words)
            if (w.begin > w.end || w.end > command.size()) std::abort();
    }
    md::Request request;
    md::parseRequest(command, request);
    for (const md::Word& w : words) md::parseNumber(w.text);

    std::string text = command.substr(0, command.find('\0'));
    words.clear();
    md::splitWords(text, words);
    if (!words.empty() && md::sameWord(words[0].text, "open")) return 0;
    char reply[64];
    std::memset(reply, 'x', sizeof reply);
    platform::mciSendString(text.c_str(), reply, sizeof reply);
    if (!std::memchr(reply, 0, sizeof reply)) std::abort();
    char error[32];
    platform::mciGetErrorString(static_cast<uint32_t>(size * 7), error, sizeof error);
    if (!std::memchr(error, 0, sizeof error)) std::abort();
    platform::mci_testing::reset();
    return 0;
}
