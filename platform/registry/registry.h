// Stands in for the Windows registry, read only (RegOpenKeyExA, RegQueryValueExA, RegCloseKey).
// Keys come from REGISTRO.INI in the Windows folder, one section per key:
//   [HKEY_LOCAL_MACHINE\SOFTWARE\TCTS\Mbrola\databases\BR4]
//   @=/usr/share/teluva/voz/br4
// ("@" is the key's default value; every value is text). Without such a section, the MBROLA
// database keys (HKEY_LOCAL_MACHINE\SOFTWARE\TCTS\Mbrola\databases\NAME) answer with a database
// file of that name found in the installed data folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class RegistryRoot { LocalMachine, CurrentUser };
using RegistryKey = int;  // 0 is no key

constexpr uint32_t kRegistryText = 1;  // the zero-terminated text type
constexpr int kRegistryOk = 0;
constexpr int kRegistryNotFound = 2;
constexpr int kRegistryMoreData = 234;

// Opens a key for reading; kRegistryOk with key set, or kRegistryNotFound.
int registryOpenKey(RegistryRoot root, const std::string& path, RegistryKey& key);
// Like RegQueryValueExA: with data null only the size (with the terminating zero) comes back;
// with a buffer smaller than the value, kRegistryMoreData and the size needed.
int registryQueryValue(RegistryKey key, const std::string& valueName, uint32_t& type, uint8_t* data,
                       uint32_t& size);
void registryCloseKey(RegistryKey key);

// Folders that installed voice data may live in, most specific first.
std::vector<std::string> voiceDataFolders();
// The installed database file of that name (its folder or a folder of its own), or empty.
std::string installedVoiceDatabase(const std::string& name);

}  // namespace platform
