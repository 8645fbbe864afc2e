// Stands in for run-time loading of libraries (LoadLibraryA, GetProcAddress, FreeLibrary):
// dlopen and dlsym, with Windows library names mapped to ours.
#pragma once

#include <initializer_list>
#include <string>

namespace platform {

using LibraryHandle = void*;

// Loads a library by its Windows name ("mbrola.dll" is our renderer, libmbrsynth.so). Looked for
// in lib/ beside the program, in ../lib, then where the system looks. Null when not found.
LibraryHandle loadLibrary(const std::string& windowsName);
// The address of an export, or null.
void* libraryProc(LibraryHandle library, const char* name);
void freeLibrary(LibraryHandle library);

// The folder of the running program, without a final separator (UTF-8).
std::string executableFolder();

}  // namespace platform

namespace platform::dynlib {

// A library opened at its first use and kept for the rest of the program.
class Library {
  public:
    // The names are tried in order, each as dlopen finds it (sonames first).
    Library(std::initializer_list<const char*> names);
    // The address of a symbol; nullptr when the library or the symbol is missing.
    void* symbol(const char* name);
    bool loaded();

  private:
    static constexpr int kMaxNames = 4;
    const char* names_[kMaxNames] = {};
    void* handle_ = nullptr;
    bool tried_ = false;
};

}  // namespace platform::dynlib
