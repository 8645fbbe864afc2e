#include "platform/dynlib/dynlib.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <map>
#include <mutex>
#include <vector>

#include "platform/dynlib/dynlib_internal.h"
#include "platform/dynlib/dynlib_testing.h"

namespace platform {
namespace {

struct DynlibState {
    std::map<std::string, std::string> substitutes;
};
DynlibState state;

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "mbrola.dll" -> "libmbrsynth.so"; any other "name.dll" -> "libname.so".
std::string sharedObjectName(const std::string& windowsName) {
    std::string base = lower(windowsName);
    if (size_t slash = base.find_last_of("\\/"); slash != std::string::npos)
        base.erase(0, slash + 1);
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".dll") == 0)
        base.resize(base.size() - 4);
    if (base == "mbrola") base = "mbrsynth";
    return "lib" + base + ".so";
}

}  // namespace

std::string executableFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, size_t(n));
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

LibraryHandle loadLibrary(const std::string& windowsName) {
    auto sub = state.substitutes.find(lower(windowsName));
    if (sub != state.substitutes.end()) return dlopen(sub->second.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::string so = sharedObjectName(windowsName);
    std::string here = executableFolder();
    for (const std::string& path : {here + "/lib/" + so, here + "/../lib/" + so, so})
        if (void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
    return nullptr;
}

void* libraryProc(LibraryHandle library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

void freeLibrary(LibraryHandle library) {
    if (library) dlclose(library);
}

namespace testing {

void substituteLibrary(const std::string& windowsName, const std::string& path) {
    if (path.empty())
        state.substitutes.erase(lower(windowsName));
    else
        state.substitutes[lower(windowsName)] = path;
}

}  // namespace testing
}  // namespace platform

namespace platform::dynlib {
namespace {
// Libraries may be asked for from their own threads (their callbacks) as well as the program's.
std::mutex& loading() {
    static std::mutex m;
    return m;
}
}  // namespace

Library::Library(std::initializer_list<const char*> names) {
    int i = 0;
    for (const char* name : names)
        if (i < kMaxNames) names_[i++] = name;
}

bool Library::loaded() {
    std::lock_guard<std::mutex> guard(loading());
    if (!tried_) {
        tried_ = true;
        for (const char* name : names_) {
            if (name == nullptr) break;
            // Every function bound now: when loaded early on another thread (a player started
            // ahead of time), the first use binds nothing itself.
            handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (handle_ != nullptr) break;
        }
        // Everything it brought is bound now: their relocation tables are read for good.
        if (handle_ != nullptr) detail::releaseRelocationTables();
    }
    return handle_ != nullptr;
}

void* Library::symbol(const char* name) {
    return loaded() ? dlsym(handle_, name) : nullptr;
}

}  // namespace platform::dynlib
