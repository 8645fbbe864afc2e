// CUE sheets and their BIN files through the CD layer: the table of contents of any sheet is
// read or refused, and every question about it is answered within its tracks.
#include <cstdlib>

#include "platform/mci/cd_disc.h"
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto p = fuzz::parts(data, size, 2);
    std::string sheet = fuzz::writeFile("disc.cue", p[0]);
    fuzz::writeFile("disc.bin", p[1]);
    platform::mci_detail::CdDisc disc(sheet);
    if (disc.ready()) {
        const auto& tracks = disc.tracks();
        int64_t length = disc.length();
        for (int64_t frame : {int64_t(0), length / 2, length - 1, length, disc.audioStart()}) {
            int t = disc.trackAt(frame);
            if (t < 0 || t > int(tracks.size()) + 1) std::abort();
        }
        disc.setDoor(true);
        disc.setDoor(false);
        disc.ready();
    }
    return 0;
}
