/*
 * Answers read-only registry calls from sections of REGISTRO.INI. For the MBROLA database keys it
 * falls back to searching the voice data folders. Opening a key stores, under a new handle, either
 * the section or the database name it resolved to. Querying a value looks the handle up and reads
 * the section's entry or returns the database path, and closing drops the handle.
 */
#include "platform/registry/registry.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/profile/profile.h"

namespace platform {
namespace {
namespace fs = std::filesystem;

constexpr const char* kRegistryFile = "REGISTRO.INI";
constexpr const char* kDatabases = "software\\tcts\\mbrola\\databases\\";
// Passed to profileString as the default and compared with its answer, to tell a missing section
// or value from an empty one.
constexpr const char* kMissing = "\x01";

struct OpenKey {
    std::string section;   // as written in the registry file
    std::string database;  // the database a databases key names, lower case
};

struct RegistryState {
    std::map<RegistryKey, OpenKey> open;
    RegistryKey next = 1;
};
RegistryState state;

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string rootName(RegistryRoot root) {
    return root == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\";
}

// A key written in the registry file is one with a default value there ("@=", maybe empty).
bool hasSection(const std::string& section) {
    return profileString(section, "@", kMissing, kRegistryFile) != kMissing;
}

}  // namespace

std::string installedVoiceDatabase(const std::string& name) {
    // Names holding a slash, a backslash or a dot are refused, so the search stays inside the
    // listed folders. Folders are tried in voiceDataFolders order, and folder/name before
    // folder/name/name.
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos) return {};
    std::error_code ec;
    for (const std::string& folder : voiceDataFolders())
        for (const std::string& path : {folder + "/" + name, folder + "/" + name + "/" + name})
            if (fs::is_regular_file(path, ec)) return path;
    return {};
}

namespace {

std::string databaseOf(RegistryRoot root, const std::string& path) {
    std::string p = lower(path);
    while (!p.empty() && p.back() == '\\') p.pop_back();
    size_t n = std::strlen(kDatabases);
    if (root != RegistryRoot::LocalMachine || p.compare(0, n, kDatabases) != 0) return {};
    std::string name = p.substr(n);
    return name.find('\\') == std::string::npos ? name : std::string();
}

}  // namespace

std::vector<std::string> voiceDataFolders() {
    return {dataFolder() + "/voz", "/usr/share/mbrola", "/usr/local/share/mbrola"};
}

int registryOpenKey(RegistryRoot root, const std::string& path, RegistryKey& key) {
    std::string section = rootName(root) + path;
    while (!section.empty() && section.back() == '\\') section.pop_back();
    OpenKey k;
    if (hasSection(section)) {
        k.section = section;
    } else {
        k.database = databaseOf(root, path);
        if (installedVoiceDatabase(k.database).empty()) return kRegistryNotFound;
    }
    // Handles count up from 1 and are never reused, so 0 is never handed out.
    key = state.next++;
    state.open[key] = k;
    return kRegistryOk;
}

int registryQueryValue(RegistryKey key, const std::string& valueName, uint32_t& type, uint8_t* data,
                       uint32_t& size) {
    auto it = state.open.find(key);
    if (it == state.open.end()) return kRegistryNotFound;
    std::string value;
    if (!it->second.section.empty()) {
        value = profileString(it->second.section, valueName.empty() ? "@" : valueName, kMissing,
                              kRegistryFile, 4096);
        if (value == kMissing) return kRegistryNotFound;
    } else {
        if (!valueName.empty()) return kRegistryNotFound;
        value = installedVoiceDatabase(it->second.database);
    }
    type = kRegistryText;
    // The size counts the terminating zero. A 21-character path needs 22, so a 10-byte buffer gets
    // kRegistryMoreData with size set to 22.
    uint32_t need = uint32_t(value.size() + 1);
    if (data && size < need) {
        size = need;
        return kRegistryMoreData;
    }
    if (data) std::memcpy(data, value.c_str(), need);
    size = need;
    return kRegistryOk;
}

void registryCloseKey(RegistryKey key) {
    state.open.erase(key);
}

}  // namespace platform
