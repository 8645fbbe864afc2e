// Numbers as they are written in Brazil: "1.234.567", "2,5", "R$ 10,50", "50%".
#pragma once

#include <cstddef>
#include <string>

namespace tlwin::written {

// When text at `at` begins with such a number, its words for the number word files
// ("dez reais e cinquenta centavos") and the count of characters it takes; otherwise 0. A plain
// run of digits is not taken: the ordinary number rule reads or spells it.
size_t writtenNumberAt(const std::string& text, size_t at, std::string& words);

// Whether text at `at` begins with an amount of money ("R$ 10").
bool moneyFollows(const std::string& text, size_t at);

}  // namespace tlwin::written
