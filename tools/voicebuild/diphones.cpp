#include "diphones.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
    float gainDb = 0;
    std::vector<uint8_t> samples;
};

// The level of the loudest 20 ms below about 1 kHz: the voice of the unit's vowel, not the
// hiss of its fricative.
float loudest(const Samples& in) {
    Samples s(in.size());
    double avg = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        avg += (in[i] - (i >= 8 ? in[i - 8] : 0)) / 8;
        s[i] = float(avg);
    }
    const size_t n = 220;
    double sum = 0, best = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += s[i] * s[i] - (i >= n ? s[i - n] * s[i - n] : 0);
        best = std::max(best, sum);
    }
    return float(std::sqrt(best / double(n)));
}

// One gain for each set, so every diphone keeps its level relative to the others.
void quantize(std::vector<Cut>& cuts) {
    for (Cut& c : cuts)
        c.samples = toUnsigned8(c.sound, speechGain() * std::pow(10.0f, c.gainDb / 20), false);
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

// The samples the synthesizer cuts off an unstressed unit at this level: CORTEFONn of the
// default TELUVA.INI the build has written; 0 when it has none.
int levelCut(const Paths& p, int level) {
    std::ifstream ini(p.out + "/TELUVA.INI");
    const std::string key = "CORTEFON" + std::to_string(level) + "=";
    for (std::string line; std::getline(ini, line);)
        if (line.compare(0, key.size(), key) == 0)
            return std::max(0, std::atoi(line.c_str() + key.size()));
    return 0;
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
    const int cut = levelCut(p, level);
    int failed = 0;
    int dropped = 0;
    for (const Unit& u : unitsOf(symbols)) {
        float plain = 0;
        for (const UnitSet& set : unitSets()) {
            if (!inSet(u, set)) continue;
            std::string why, name = set.prefix + u.name.substr(1);
            // Units the synthesizer cuts when it speaks them unstressed carry the cut as spare
            // vowel, so an unstressed syllable keeps its vowel; stressed twins are never cut.
            int spare = set.prefix != '!' && u.name.size() > 2 ? cut : 0;
            Samples s = cutUnit(u, set, kRates[level], spare, why);
            bool twin = set.prefix != '$';
            // A twin's vowel is brought to its set's level against the plain unit's vowel,
            // whatever level espeak gave the carrier's stressed or unstressed syllable. One
            // that espeak all but swallowed (a devoiced vowel at a fast rate) is left out: the
            // plain unit stands in for it.
            float gainDb = 0;
            if (twin) {
                gainDb = s.empty() ? 99 : set.gainDb + 20 * std::log10(plain / loudest(s));
                if (gainDb > 6) {
                    ++dropped;
                    continue;
                }
                gainDb = std::max(gainDb, -6.0f);
            }
            if (s.empty() || s.size() > 65535) {
                std::fprintf(stderr, "voicebuild: level %d: %s not made: %s\n", level, name.c_str(),
                             s.empty() ? why.c_str() : "longer than 65,535 samples");
                ++failed;
                break;
            }
            if (!twin) plain = loudest(s);
            cuts.push_back({name, std::move(s), gainDb, {}});
        }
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
    std::printf(
        "voicebuild: level %d: %zu diphones at %d words a minute, %d spare samples on unstressed "
        "units (%d twins left out)\n",
        level, cuts.size(), kRates[level], cut, dropped);
    return true;
}

}  // namespace voicebuild
