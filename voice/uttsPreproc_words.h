// The constant word tables of the preprocessing, in Windows-1252.
#pragma once

#include <string>
#include <vector>

namespace uttsPreproc {

struct Words {
    std::vector<std::string> units, teens, tens, hundreds;  // indexed by the digit
    std::vector<std::string> ordinals[3];                   // units, tens, hundreds
    std::string thousandth;
    std::vector<std::string> names;  // by character code; empty for none
};

const Words& words();

}  // namespace uttsPreproc
