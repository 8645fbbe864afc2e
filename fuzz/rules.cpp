// The built-in voice's rules file (regras.rgr), then text read by those rules: any rules and
// any text give a phoneme string, never a crash or an endless rule loop.
#include "support.h"
#include "synth/tlinter.h"
#include "synth/tlinter_testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto p = fuzz::parts(data, size, 2);
    tlinter::testing::reset();
    tlinter::loadRules(fuzz::writeFile("regras.rgr", p[0]));
    tlinter::translateText(p[1].empty() ? "a casa amarela, 12 vezes!" : p[1]);
    tlinter::testing::reset();
    return 0;
}
