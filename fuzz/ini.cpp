// TELUVA.INI: the profile reader with the sections and keys the program asks for, the
// console's settings (colours, braille, magnifier, font) and the speech settings' number and
// switch readers, all from the same garbage, empty, truncated or huge file.
#include <cstdlib>

#include "console/state.h"
#include "console/testing.h"
#include "platform/profile/profile.h"
#include "speech/tlwin.h"
#include "support.h"

namespace {

struct Key {
    const char* section;
    const char* key;
};

constexpr Key kKeys[] = {
    {"TELUVA", "DIRMSG"},
    {"TRADUTOR", "DIRDIFONES"},
    {"TRADUTOR", "dirLetras"},
    {"TRADUTOR", "VELOCIDADE"},
    {"SINTETIZADOR", "NOME"},
    {"SERVFALA", "VOZ"},
    {"SONATECA", "DIRMIDIA"},
    {"CDAUDIO", "D"},
    {"VIDEO", "FONTE"},
    {"VIDEO", "TABCORES"},
    {"BRAILLE", "MODO"},
    {"AUDIO", "VOLUME"},
    {"", ""},
    {"S", "1"},
    {"video", "amplif"},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file = fuzz::writeFile("TELUVA.INI", {reinterpret_cast<const char*>(data), size});
    for (const Key& k : kKeys) {
        for (size_t buffer : {size_t(1), size_t(8), size_t(255)}) {
            std::string v = platform::profileString(k.section, k.key, "x", "TELUVA.INI", buffer);
            if (v.size() >= buffer && buffer > 1) std::abort();
        }
        std::string value = tlwin::readIniSetting(k.section, k.key);
        bool complete = false;
        tlwin::iniNumber(value, &complete);
        tlwin::iniSwitch(value);
        TlCrt::detail::lenientInt(value);
    }
    TlCrt::detail::readSettings();
    TlCrt::testing::reset();
    return 0;
}
