// Tables of the prosody unit, shared by its files.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "voice/uttsProsodia.h"

namespace uttsProsodia {

struct State {
    std::vector<std::pair<std::string, int>> durations;
    std::vector<TChave> keyWords;
    std::vector<TProsodia> patterns;
    int basePitch = 230;
    std::array<int, 10> pitchLevels{};
    std::vector<std::string> diphones;  // lower case, sorted
    MessageHook hook = nullptr;
};

State& state();
void showMessage(const std::string& text);

}  // namespace uttsProsodia
