// Joining the recorded words of a number into as few sounds as possible.
#include <fstream>
#include <vector>

#include "platform/files/files.h"
#include "speech/tllenum.h"
#include "speech/tlwin.h"

namespace tllenum {
namespace {

constexpr uint32_t headerSize = 44;
// Longer than any word could be (25 minutes): not a word file, so not read at all.
constexpr std::streamoff mostWordSamples = 1 << 24;

// The samples of a word file: where they start is fixed, the header itself is not read.
bool openWord(const std::string& file, std::ifstream& in, uint32_t& samples) {
    in.open(platform::files::diskPath(file), std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    // Nothing after the header, or not even a header: nothing to say.
    if (size <= headerSize || size - headerSize > mostWordSamples) return false;
    samples = static_cast<uint32_t>(size - headerSize);
    in.seekg(headerSize);
    return static_cast<bool>(in);
}

// Reads up to count samples to dest; the count actually read (the file may have shrunk).
uint32_t readSamples(std::ifstream& in, uint8_t* dest, uint32_t count) {
    in.read(reinterpret_cast<char*>(dest), count);
    return static_cast<uint32_t>(in.gcount());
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
        std::ifstream in;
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
