#include "diphones.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "audio.h"
#include "cutter.h"
#include "inventory.h"

namespace fs = std::filesystem;

namespace voicebuild {
namespace {

// Speaking rates of espeak-ng (words per minute) at which each speed level is recorded.
constexpr int kRates[6] = {0, 120, 150, 180, 220, 270};

struct Cut {
    std::string name;
    Samples sound;
    std::vector<uint8_t> samples;
};

// One gain for the whole set, so every diphone keeps its level relative to the others.
void quantize(std::vector<Cut>& cuts) {
    for (Cut& c : cuts) c.samples = toUnsigned8(c.sound, speechGain(), false);
}

// Index records: name length, 8 name bytes, 16-bit length, 32-bit offset, little-endian.
bool writeSet(const std::string& base, std::vector<Cut>& cuts) {
    // Byte order over the common length, then the shorter first: plain string order.
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.name < b.name; });
    std::ofstream ind(base + ".IND", std::ios::binary | std::ios::trunc);
    std::ofstream dif(base + ".DIF", std::ios::binary | std::ios::trunc);
    uint32_t offset = 0;
    for (const Cut& c : cuts) {
        unsigned char rec[15] = {};
        rec[0] = uint8_t(c.name.size());
        std::copy(c.name.begin(), c.name.end(), rec + 1);
        uint16_t len = uint16_t(c.samples.size());
        rec[9] = uint8_t(len);
        rec[10] = uint8_t(len >> 8);
        for (int i = 0; i < 4; ++i) rec[11 + i] = uint8_t(offset >> (8 * i));
        ind.write(reinterpret_cast<char*>(rec), 15);
        dif.write(reinterpret_cast<const char*>(c.samples.data()), len);
        offset += len;
    }
    return bool(ind) && bool(dif);
}

}  // namespace

bool buildDiphoneSet(const Paths& p, int level) {
    std::vector<Symbol> symbols;
    std::string error;
    if (!readInventory(p.data + "/fonemas.txt", symbols, error)) {
        std::fprintf(stderr, "voicebuild: %s\n", error.c_str());
        return false;
    }
    std::vector<Cut> cuts;
    int failed = 0;
    for (const Unit& u : unitsOf(symbols)) {
        std::string why;
        Samples s = cutUnit(u, kRates[level], why);
        if (s.empty() || s.size() > 65535) {
            std::fprintf(stderr, "voicebuild: level %d: %s not made: %s\n", level, u.name.c_str(),
                         s.empty() ? why.c_str() : "longer than 65,535 samples");
            ++failed;
            continue;
        }
        cuts.push_back({u.name, std::move(s), {}});
    }
    quantize(cuts);
    std::string folder = p.out + "/som/difones";
    fs::create_directories(folder);
    std::string base = folder + "/DIFONES" + std::to_string(level);
    if (failed || !writeSet(base, cuts)) {
        fs::remove(base + ".IND");
        fs::remove(base + ".DIF");
        return false;
    }
    std::printf("voicebuild: level %d: %zu diphones at %d words a minute\n", level, cuts.size(),
                kRates[level]);
    return true;
}

}  // namespace voicebuild
