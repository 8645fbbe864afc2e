// File names as the media device is given them.
#include "launcher/sonateca.h"

namespace SonaTeca {

std::string quoteIfSpaced(const std::string& name) {
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::string trimmed = name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (trimmed.find(' ') == std::string::npos) return trimmed;
    return '"' + trimmed + '"';
}

}  // namespace SonaTeca
