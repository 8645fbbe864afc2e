// RIFF/WAVE images in memory: the parser must find data inside the image or refuse it, and
// playing whatever it accepts must end.
#include <cstdlib>
#include <vector>

#include "support.h"
#include "synth/tlwav.h"
#include "synth/tlwav_testing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that a read past the end is seen.
    std::vector<uint8_t> image(data, data + size);
    uint32_t total = 0, dataLength = 0;
    tlwav::WaveFormatFields format;
    const uint8_t* samples = nullptr;
    if (tlwav::parseWaveImage(image.data(), image.size(), total, format, samples, dataLength)) {
        if (samples < image.data() || samples + dataLength > image.data() + image.size())
            std::abort();
        if (total > image.size()) std::abort();
    }
    // The switches from a byte of the format record that nothing else reads (block align).
    if (size > 33) {
        tlwav::waveCutPeriods = data[33] & 1;
        tlwav::waveRaiseRate = data[33] & 2;
        tlwav::playWaveImage(image.data(), image.size());
        while (tlwav::waveBusy()) {
        }
    }
    tlwav::testing::reset();
    return 0;
}
