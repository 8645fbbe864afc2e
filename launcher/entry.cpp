/*
 * Builds a typed line from single keys until Enter returns it or Esc returns empty. Each character
 * typed or erased is spoken, and extended keys are swallowed whole.
 */
#include "launcher/entry.h"

#include "console/tlcrt.h"
#include "speech/tlwin.h"

namespace SonaTeca {
namespace {
constexpr size_t kMaxEntry = 1024;
}  // namespace

std::string readEntryLine() {
    std::string line;
    for (;;) {
        uint8_t c = TlCrt::readKey();
        if (c == 0) {
            TlCrt::readKey();  // an extended key's code: nothing to type
        } else if (c == 27) {
            TlCrt::writeLn();
            return {};
        } else if (c == 13) {
            TlCrt::writeLn();
            return line;
        } else if (c == 8) {
            if (line.empty()) continue;
            tlwin::speakChar(static_cast<uint8_t>(line.back()));
            line.pop_back();
            TlCrt::writeChars("\b \b");
        } else if (c >= 32 && line.size() < kMaxEntry) {
            line += static_cast<char>(c);
            TlCrt::writeChars(std::string_view(line).substr(line.size() - 1));
            tlwin::speakChar(c);
        }
    }
}

}  // namespace SonaTeca
