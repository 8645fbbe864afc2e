// Opens CD images that are not BIN/CUE through the CD layer; run under valgrind by the test
// CdImage.OnlyTheBinCueReaderSeesAnImage. Exit 0 when every one is refused as no disc, 1 when
// one is taken for a disc; valgrind fails the run on any read of memory nothing filled.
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
    };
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
