// Joining the recorded words of a number into as few sounds as possible.
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/files/files.h"
#include "speech/tllenum.h"
#include "speech/tlwin.h"

namespace tllenum {
namespace {

constexpr uint32_t headerSize = 44;
// Longer than any word could be (25 minutes): not a word file, so not read at all.
constexpr off_t mostWordSamples = 1 << 24;

// An open word file, closed when it goes.
struct WordFile {
    int fd = -1;
    ~WordFile() {
        if (fd >= 0) close(fd);
    }
};

// The samples of a word file: where they start is fixed, the header itself is not read.
bool openWord(const std::string& file, WordFile& in, uint32_t& samples) {
    in.fd = platform::files::openRegularFile(file);
    struct stat st;
    if (in.fd < 0 || fstat(in.fd, &st) != 0) return false;
    const off_t size = st.st_size;
    // Nothing after the header, or not even a header: nothing to say.
    if (size <= headerSize || size - headerSize > mostWordSamples) return false;
    samples = static_cast<uint32_t>(size - headerSize);
    return lseek(in.fd, headerSize, SEEK_SET) == headerSize;
}

// Reads up to count samples to dest; the count actually read (the file may have shrunk).
uint32_t readSamples(WordFile& in, uint8_t* dest, uint32_t count) {
    uint32_t got = 0;
    while (got < count) {
        const ssize_t n = read(in.fd, dest + got, count - got);
        if (n <= 0) break;
        got += static_cast<uint32_t>(n);
    }
    return got;
}

}  // namespace

void joinWordFiles(const std::vector<std::string>& files, const JoinedSound& play) {
    std::vector<uint8_t> image(headerSize + joinSamples);
    uint32_t total = 0;
    auto flush = [&] {
        if (total > 0) play(image.data(), total);
        total = 0;
    };
    for (const std::string& file : files) {
        WordFile in;
        uint32_t samples = 0;
        if (!openWord(file, in, samples)) continue;
        if (samples > joinSamples) {
            // Too long for any joined sound: it goes alone, from a buffer of its own.
            flush();
            std::vector<uint8_t> alone(headerSize + samples);
            uint32_t got = readSamples(in, alone.data() + headerSize, samples);
            if (got > 0) play(alone.data(), got);
            continue;
        }
        if (total + samples > joinSamples) flush();
        total += readSamples(in, image.data() + headerSize + total, samples);
    }
    flush();
}

void speakNumberWords(const std::string& words, bool feminine) {
    std::vector<std::string> files;
    for (const std::string& code : wordFileCodes(words, feminine))
        files.push_back(tlwin::letterFolder + code + ".wav");
    // A key cuts the sound short; the rest is still handed over and ends at once.
    joinWordFiles(files, [](uint8_t* image, uint32_t samples) {
        tlwin::makeWaveHeader(image, samples, 11025, 8, 1);
        tlwin::playSoundImage(image, headerSize + samples);
    });
}

}  // namespace tllenum
