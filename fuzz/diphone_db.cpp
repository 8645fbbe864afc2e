// The built-in voice's database: the index (.IND), the samples (.DIF) and a recorded letter
// (.wav), each from the input; then a phoneme string spoken from them. Every sound image that
// comes out must be a well-formed WAVE image of the size it announces.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support.h"
#include "synth/tlTradut.h"
#include "synth/tlTradut_testing.h"
#include "synth/tlinter.h"

namespace {

void check(uint8_t* image, size_t length) {
    if (length < 44 || length > 64000) std::abort();
    uint32_t data = image[40] | image[41] << 8 | image[42] << 16 | uint32_t(image[43]) << 24;
    if (data + 44 != length || std::memcmp(image, "RIFF", 4) != 0) std::abort();
}

void noWait() {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    std::string rules = fuzz::dataHome();
    std::filesystem::create_directories(fuzz::scratch() + "letras");
    fuzz::writeFile("difones/regras.rgr", "");
    fuzz::writeFile("difones/portug.exc", "");
    std::filesystem::copy_file(rules + "regras.rgr", fuzz::scratch() + "difones/regras.rgr",
                               std::filesystem::copy_options::overwrite_existing);
    fuzz::writeFile("TELUVA.INI", "[TRADUTOR]\ndirLetras=" + fuzz::scratch() +
                                      "letras\nDIRDIFONES=" + fuzz::scratch() + "difones\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto p = fuzz::parts(data, size, 4);
    fuzz::writeFile("difones/DIFONES2.IND", p[0]);
    fuzz::writeFile("difones/DIFONES2.DIF", p[1]);
    // A letter without a rule is spelled from its recording: "#" is code 35.
    fuzz::writeFile("letras/_35.wav", p[2]);
    tlTradut::setSoundOutput({check, noWait});
    if (tlTradut::startDiphoneSynth() == 0) {
        std::string phonemes = p[3].empty() ? tlinter::translateText("a casa # amarela.") : p[3];
        tlTradut::speakPhonemes(phonemes, false);
    }
    tlTradut::testing::reset();
    return 0;
}
