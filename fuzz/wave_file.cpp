// RIFF/WAVE files played to their end through the real wave output (SDL's disk driver, no
// pacing): any bytes end in a played sound or a refusal, never a crash or a hang.
#include "support.h"
#include "synth/tlwav.h"
#include "synth/tlwav_testing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto [switches, bytes] = [&] {
        auto p = fuzz::parts(data, size, 2);
        return std::pair{p[0], p[1]};
    }();
    tlwav::waveCutPeriods = !switches.empty() && (switches[0] & 1);
    tlwav::waveRaiseRate = !switches.empty() && (switches[0] & 2);
    std::string path = fuzz::writeFile("f.wav", bytes);
    tlwav::playWaveFile(path);
    tlwav::testing::reset();
    return 0;
}
