#include "platform/dynlib/dynlib.h"

#include <dlfcn.h>

#include <mutex>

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

Library::~Library() {
    if (loader_.joinable()) loader_.join();
}

void Library::loadInBackground() {
    std::lock_guard<std::mutex> guard(loading());
    if (tried_ || loader_.joinable()) return;
    loader_ = std::thread([this] { loaded(); });
}

bool Library::loaded() {
    std::lock_guard<std::mutex> guard(loading());
    if (!tried_) {
        tried_ = true;
        for (const char* name : names_) {
            if (name == nullptr) break;
            // Every function bound now: when loaded early on the loader thread, the first use
            // (opening a media file, a few hundred functions of FFmpeg) binds nothing itself.
            handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (handle_ != nullptr) break;
        }
    }
    return handle_ != nullptr;
}

void* Library::symbol(const char* name) {
    return loaded() ? dlsym(handle_, name) : nullptr;
}

}  // namespace platform::dynlib
