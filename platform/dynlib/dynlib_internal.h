// What the dynlib sources share; not for the rest of the program.
#pragma once

namespace platform::dynlib::detail {

// Hands the relocation tables of every loaded library back to the system (see relocations.cpp).
void releaseRelocationTables();

}  // namespace platform::dynlib::detail
