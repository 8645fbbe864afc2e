// For tests only: tlHora's clock.
#pragma once

#include "console/tlcrt.h"

namespace tlHora::testing {

using DateSource = TlCrt::Date (*)();
using TimeSource = TlCrt::Time (*)();

// The clock back to the console's.
void reset();
// Where speakToday and speakNow take the date and the time from.
void setClock(DateSource date, TimeSource time);

}  // namespace tlHora::testing
