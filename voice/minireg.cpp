/*
 * Reads one registry value from a single path string, split at its last backslash into key and
 * value name. readRegistryValue asks for the value's size first, then reads it into a block of
 * that size. readRegistryString drops the last byte of a text value.
 */
#include "voice/minireg.h"

namespace minireg {

int lastCharPos(char ch, const std::string& s) {
    size_t at = s.find_last_of(ch);
    // Adding 1 turns the 0-based index into a 1-based position, so 0 can mean no match.
    return at == std::string::npos ? 0 : int(at) + 1;
}

bool readRegistryValue(RegistryRoot root, const std::string& path, uint32_t expectedType,
                       std::vector<uint8_t>& data, uint32_t& size) {
    int slash = lastCharPos('\\', path);
    if (slash == 0) return false;
    platform::RegistryKey key = 0;
    // slash - 1 is the backslash's 0-based index, so the key is everything before it: with
    // "Soft\Val", slash is 5, the key is "Soft" and the name is "Val".
    if (platform::registryOpenKey(root, path.substr(0, size_t(slash - 1)), key) !=
        platform::kRegistryOk)
        return false;
    std::string name = path.substr(size_t(slash));
    uint32_t type = 0, need = 0;
    // This first query passes no buffer and only fills need with the value's size.
    bool ok = platform::registryQueryValue(key, name, type, nullptr, need) == platform::kRegistryOk;
    std::vector<uint8_t> block(ok ? need : 0);
    ok = ok &&
         platform::registryQueryValue(key, name, type, block.data(), need) ==
             platform::kRegistryOk &&
         type == expectedType;
    // The key is closed on every path once it was opened, and data and size change only on
    // success.
    platform::registryCloseKey(key);
    if (!ok) return false;
    data = std::move(block);
    size = need;
    return true;
}

bool readRegistryString(RegistryRoot root, const std::string& path, std::string& s) {
    std::vector<uint8_t> data;
    uint32_t size = 0;
    if (!readRegistryValue(root, path, platform::kRegistryText, data, size)) return false;
    // The last of the size bytes is dropped, so a size of 0 or 1 gives the empty string.
    s = size <= 1 ? std::string() : std::string(data.begin(), data.begin() + (size - 1));
    return true;
}

}  // namespace minireg
