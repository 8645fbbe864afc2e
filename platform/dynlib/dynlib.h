// Stands in for run-time loading of libraries (LoadLibraryA, GetProcAddress, FreeLibrary):
// dlopen and dlsym, with Windows library names mapped to ours.
#pragma once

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
