// For tests only: read the configuration again at the next need.
#pragma once

namespace tlgamaro::testing {

void reset();

}  // namespace tlgamaro::testing
