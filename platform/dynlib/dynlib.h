// Run-time loading of libraries (LoadLibrary, GetProcAddress): dlopen and dlsym.
#pragma once

#include <initializer_list>
#include <thread>

namespace platform::dynlib {

// A library opened at its first use and kept for the rest of the program.
class Library {
  public:
    // The names are tried in order, each as dlopen finds it (sonames first).
    Library(std::initializer_list<const char*> names);
    ~Library();
    // Starts opening the library on a thread of its own, for a use that is likely soon; the
    // first symbol asked for waits for it. The thread touches nothing but the loader.
    void loadInBackground();
    // The address of a symbol; nullptr when the library or the symbol is missing.
    void* symbol(const char* name);
    bool loaded();

  private:
    static constexpr int kMaxNames = 4;
    const char* names_[kMaxNames] = {};
    void* handle_ = nullptr;
    bool tried_ = false;
    std::thread loader_;
};

}  // namespace platform::dynlib
