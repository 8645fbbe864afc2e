// Token alignment of two phoneme sequences, to count the kinds of disagreement.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "notation.h"

namespace phoncheck {

// Pairs (ours, espeak) where the aligned sequences differ; "-" stands for nothing.
std::vector<std::pair<std::string, std::string>> differences(const Phones& ours,
                                                             const Phones& theirs);

}  // namespace phoncheck
