// For tests only: tlarq's memory of the session.
#pragma once

namespace tlarq::testing {

// As if no list had been shown yet in this run of the program.
void reset();

}  // namespace tlarq::testing
