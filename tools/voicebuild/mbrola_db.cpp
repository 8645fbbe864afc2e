/*
 * Builds the second voice: it cuts a unit for every ordered pair of voice phonemes, evens out
 * their levels and writes them to a binary database and a text list. loadVoicePhonemes must
 * succeed before anything else, since matchLevels, writeDatabase and writeList all index
 * voicePhonemes(). A failed pair is reported and skipped. A failed pair with the silence, or a
 * failed write, removes both output files.
 */
#include "mbrola_db.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "mbrola_units.h"

namespace fs = std::filesystem;

namespace voicebuild {
namespace {

// RMS over one period either side of a cut point, clipped to the sound; 0 when the window is
// empty.
float edgeLoudness(const VoiceUnit& u, uint32_t at, int period) {
    int from = std::max(0, int(at) - period), to = std::min(int(u.sound.size()), int(at) + period);
    double sum = 0;
    for (int i = from; i < to; ++i) sum += double(u.sound[size_t(i)]) * u.sound[size_t(i)];
    return to > from ? float(std::sqrt(sum / (to - from))) : 0;
}

// Ramps each unit's gain so that its two cut points are as loud as the average middle of their
// phoneme: units cut from different carriers then meet without a jump in level.
void matchLevels(std::vector<VoiceUnit>& units, int period) {
    size_t n = voicePhonemes().size();
    std::vector<double> sum(n, 0);
    std::vector<int> count(n, 0);
    // Each unit adds its start edge to its left phoneme's average and its end edge to its right
    // phoneme's.
    for (const VoiceUnit& u : units) {
        sum[size_t(u.left)] += edgeLoudness(u, u.start, period);
        count[size_t(u.left)]++;
        sum[size_t(u.right)] += edgeLoudness(u, u.end, period);
        count[size_t(u.right)]++;
    }
    auto gainAt = [&](int phoneme, float level) {
        double mean = count[size_t(phoneme)] ? sum[size_t(phoneme)] / count[size_t(phoneme)] : 0;
        // A nearly silent edge or phoneme keeps gain 1.
        if (level < 0.005f || mean < 0.005) return 1.0;
        // A phoneme mean of 0.1 against an edge of 0.04 asks for 2.5, held to 2.0.
        return std::clamp(mean / level, 0.5, 2.0);
    };
    for (VoiceUnit& u : units) {
        double g0 = gainAt(u.left, edgeLoudness(u, u.start, period));
        double g1 = gainAt(u.right, edgeLoudness(u, u.end, period));
        for (size_t i = 0; i < u.sound.size(); ++i) {
            // f is 0 up to start, rises linearly to 1 at end and stays 1 after; the max with 1
            // avoids dividing by zero when start equals end.
            double f = std::clamp((double(i) - u.start) / std::max(1u, u.end - u.start), 0.0, 1.0);
            u.sound[i] = float(u.sound[i] * (g0 + (g1 - g0) * f));
        }
    }
}

// Little-endian, as are put16 and every field written below.
void put32(std::ofstream& f, uint32_t v) {
    char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    f.write(b, 4);
}
void put16(std::ofstream& f, uint16_t v) {
    char b[2] = {char(v), char(v >> 8)};
    f.write(b, 2);
}

bool writeDatabase(const std::string& path, const std::vector<VoiceUnit>& units, int period) {
    float peak = 0;
    for (const VoiceUnit& u : units)
        for (float v : u.sound) peak = std::max(peak, std::fabs(v));
    // One scale for all units puts the loudest sample at 80% of 16-bit full scale; a peak of 0.5
    // gives 52427.2.
    float scale = peak > 0 ? 0.8f * 32767 / peak : 1;
    const auto& ph = voicePhonemes();
    std::string info = "Brazilian Portuguese diphones cut from espeak-ng pt-br, 16000 Hz, " +
                       std::to_string(units.size()) + " diphones";
    uint32_t marks = 0, samples = 0;
    for (const VoiceUnit& u : units) {
        marks += uint32_t(u.marks.size());
        samples += uint32_t(u.sound.size());
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write("SNDIPH16", 8);
    // Nine header words: 1, the rate, the measured pitch in Hz (rate / period), the phoneme count,
    // unit count, total marks, total samples, info length and 0.
    for (uint32_t v : {1u, uint32_t(kVoiceRate), uint32_t(kVoiceRate / period), uint32_t(ph.size()),
                       uint32_t(units.size()), marks, samples, uint32_t(info.size()), 0u})
        put32(f, v);
    f.write(info.data(), long(info.size()));
    for (const VoicePhoneme& p : ph) {
        // Names are zero-padded to 8 bytes; longer ones are cut.
        char name[8] = {};
        std::copy_n(p.name.begin(), std::min<size_t>(8, p.name.size()), name);
        f.write(name, 8);
    }
    uint32_t sampleAt = 0, markAt = 0;
    for (const VoiceUnit& u : units) {
        put16(f, uint16_t(u.left));
        put16(f, uint16_t(u.right));
        // Sample and mark offsets are running totals, so the mark and sample blocks below must
        // follow the same unit order.
        for (uint32_t v : {sampleAt, uint32_t(u.sound.size()), u.start, u.boundary, u.end, markAt,
                           uint32_t(u.marks.size())})
            put32(f, v);
        sampleAt += uint32_t(u.sound.size());
        markAt += uint32_t(u.marks.size());
    }
    for (const VoiceUnit& u : units)
        for (const Mark& m : u.marks)
            put32(f, m.at | (m.voiced ? 0x80000000u : 0) | (m.silent ? 0x40000000u : 0));
    for (const VoiceUnit& u : units)
        for (float v : u.sound)
            put16(f, uint16_t(int16_t(std::clamp(std::lround(v * scale), -32767L, 32767L))));
    return bool(f);
}

bool writeList(const std::string& path, const std::vector<VoiceUnit>& units) {
    std::ofstream f(path, std::ios::trunc);
    f << "; Diphones of the second voice's database, one pair a line.\n";
    for (const VoiceUnit& u : units)
        f << voicePhonemes()[size_t(u.left)].name << '\t' << voicePhonemes()[size_t(u.right)].name
          << '\n';
    return bool(f);
}

}  // namespace

// Pairs run over every ordered combination, including silence with itself; index 0 is the silence,
// which loadVoicePhonemes requires to come first.
bool buildVoiceDatabase(const Paths& p) {
    std::string error;
    if (!loadVoicePhonemes(p.data + "/voice/fonemas.txt", error)) {
        std::fprintf(stderr, "voicebuild: %s\n", error.c_str());
        return false;
    }
    int period = measurePeriod();
    if (period <= 0) {
        std::fprintf(stderr, "voicebuild: cannot measure the pitch of espeak's flat voice\n");
        return false;
    }
    const auto& ph = voicePhonemes();
    std::vector<VoiceUnit> units;
    int missing = 0;
    bool edgesOk = true;
    for (size_t a = 0; a < ph.size(); ++a)
        for (size_t b = 0; b < ph.size(); ++b) {
            VoiceUnit u;
            std::string why;
            if (cutVoiceUnit(int(a), int(b), period, u, why)) {
                units.push_back(std::move(u));
                continue;
            }
            std::fprintf(stderr, "voicebuild: diphone %s-%s left out (bridged by the voice): %s\n",
                         ph[a].name.c_str(), ph[b].name.c_str(), why.c_str());
            ++missing;
            if (a == 0 || b == 0) edgesOk = false;
        }
    // Levels are matched only after every unit is cut, since the averages span all units.
    matchLevels(units, period);
    std::string folder = p.out + "/voz";
    fs::create_directories(folder);
    // If a silence pair is missing, nothing is written; any stale files are still removed.
    if (!edgesOk || !writeDatabase(folder + "/br4", units, period) ||
        !writeList(folder + "/portug.dfn", units)) {
        fs::remove(folder + "/br4");
        fs::remove(folder + "/portug.dfn");
        std::fprintf(stderr, "voicebuild: the second voice's database was not written\n");
        return false;
    }
    std::printf("voicebuild: second voice: %zu diphones, %d left out, recorded at %d Hz\n",
                units.size(), missing, kVoiceRate / period);
    return true;
}

}  // namespace voicebuild
