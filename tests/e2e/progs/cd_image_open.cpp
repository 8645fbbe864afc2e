// Opens CD images libcdio misreads through the CD layer: sheets that are not BIN/CUE, and one
// whose tracks start at 80. Run under valgrind by the test CdImage.SheetsLibcdioMisreadsAreNoDisc.
// Exit 0 when every one is refused as no disc, 1 when one is taken for a disc; valgrind fails the
// run on any read of memory nothing filled or any write outside a block.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/mci/cd_disc.h"

namespace {

struct Sheet {
    const char* name;
    std::string bytes;
};

}  // namespace

int main() {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("cd-image-open-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const Sheet sheets[] = {
        {"empty.cue", ""},
        {"one.cue", "1"},
        {"garbage.cue", std::string("FILE \x01\x02 BINARY\n  TRACK xx AUDIO\n") + "NER5" +
                            std::string(8, '\0')},
        // libcdio writes past its track table when the first track is numbered 66 or more.
        {"far.cue", "FILE \"far.bin\" BINARY\n  TRACK 80 AUDIO\n    INDEX 01 00:00:00\n"},
    };
    std::ofstream(dir / "far.bin", std::ios::binary) << std::string(2352 * 75, '\0');
    int status = 0;
    for (const Sheet& s : sheets) {
        fs::path path = dir / s.name;
        std::ofstream(path, std::ios::binary) << s.bytes;
        platform::mci_detail::CdDisc disc(path.string());
        if (disc.ready()) {
            std::fprintf(stderr, "%s was taken for a disc\n", s.name);
            status = 1;
        }
    }
    fs::remove_all(dir);
    return status;
}
