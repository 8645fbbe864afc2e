// Stands in for the code page conversions: text inside the program is Windows-1252; SDL text
// input, the clipboard, fonts and file names are UTF-8 or Unicode.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The Unicode code point of a Windows-1252 byte (undefined bytes map to themselves).
char32_t cp1252ToUnicode(unsigned char c);
// The Windows-1252 byte of a code point, or 0 when it has none.
unsigned char unicodeToCp1252(char32_t c);
// Characters without a Windows-1252 byte become '?'.
std::string utf8ToCp1252(std::string_view utf8);
std::string cp1252ToUtf8(std::string_view text);

}  // namespace platform
