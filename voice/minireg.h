// minireg: reading a text value from the registry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace minireg {

using platform::RegistryRoot;

// 1-based position of the last ch in s, 0 if none.
int lastCharPos(char ch, const std::string& s);
// path is key + "\" + value name (an empty name is the key's default value). True only when the
// value exists with the expected type; data and size then hold it.
bool readRegistryValue(RegistryRoot root, const std::string& path, uint32_t expectedType,
                       std::vector<uint8_t>& data, uint32_t& size);
// A text value without its final zero; s is left alone on failure.
bool readRegistryString(RegistryRoot root, const std::string& path, std::string& s);

}  // namespace minireg
