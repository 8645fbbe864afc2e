// The diphone database of the renderer (layout in FORMAT.txt), read whole into memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mbrsynth {

constexpr uint32_t kVoicedMark = 0x80000000u;
constexpr uint32_t kSilentMark = 0x40000000u;
constexpr uint32_t kMarkOffset = 0x3fffffffu;

struct Unit {
    const int16_t* samples = nullptr;
    uint32_t length = 0;
    uint32_t start = 0, boundary = 0, end = 0;
    const uint32_t* marks = nullptr;
    uint32_t markCount = 0;
};

struct Database {
    std::string path;
    std::string info;
    uint32_t rate = 16000;
    uint32_t pitch = 120;
    std::vector<std::string> phonemes;
    std::vector<Unit> units;
    std::vector<int32_t> table;  // phonemes x phonemes -> unit index or -1
    std::vector<uint32_t> marks;
    std::vector<int16_t> samples;

    int silence = -1;  // index of "_"

    int phonemeIndex(const std::string& name) const;
    // The unit of the pair, or null when the database lacks it.
    const Unit* unit(int left, int right) const;
};

// False with why filled when the file is missing, short or inconsistent.
bool loadDatabase(const std::string& path, Database& db, std::string& why);

}  // namespace mbrsynth
