// File search with any pattern in a folder of awkward names (not UTF-8, quotes, newlines,
// semicolons, a FIFO, a subfolder): every entry comes back with a name the program can open
// again, and the search ends.
#include <sys/stat.h>

#include <cstdlib>

#include "platform/files/files.h"
#include "platform/files/files_testing.h"
#include "support.h"

namespace pf = platform::files;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* names[] = {"a.mp3",          "B C.WAV",         "qu\"ote.mid",
                           "semi;colon.ogg", "new\nline.wav",   "lat\xe9.mp3",
                           "\xff\xfe.bin",   "caf\xc3\xa9.mp3", "longer name.flac",
                           "noext",          ".hidden"};
    for (const char* n : names) fuzz::writeFile(std::string("dir/") + n, "x");
    fuzz::writeFile("dir/sub/inner.wav", "x");
    mkfifo((fuzz::scratch() + "dir/fifo.wav").c_str(), 0600);
    pf::setCurrentFolder(fuzz::scratch() + "dir");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string pattern(reinterpret_cast<const char*>(data), size);
    pattern = pattern.substr(0, pattern.find('\0'));
    uint32_t attr = size ? data[0] & 0x3f : 0;
    pf::SearchRec rec;
    int n = 0;
    if (pf::findFirst(pattern, attr, rec) == pf::searchOk) {
        do {
            if (rec.name.empty() || rec.name != rec.findData.fileName) std::abort();
            pf::diskPath(rec.name);
            // A search that never ends. A pattern may name any folder (the long run found
            // "/tmp/*", with hundreds of entries), so the bound is far beyond real folders.
            if (++n > 10000000) std::abort();
        } while (pf::findNext(rec) == pf::searchOk);
    }
    pf::findClose(rec);
    pf::fileExists(pattern);
    pf::folderExists(pattern);
    pf::programPath(pf::diskPath(pattern));
    pf::testing::reset();
    return 0;
}
