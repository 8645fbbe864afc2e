// Windows-1252 inside the program, UTF-8 for file names and library texts.
#pragma once

#include <string>
#include <string_view>

namespace platform::mci_detail {

std::string cp1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 byte become '?'.
std::string utf8ToCp1252(std::string_view utf8);

}  // namespace platform::mci_detail
