// mbrola: the run-time binding of the MBROLA library's 23 entry points.
#pragma once

namespace mbrola {

struct Entries {
    int (*init_MBR)(char*) = nullptr;
    int (*init_rename_MBR)(char*, char*, char*) = nullptr;
    int (*write_MBR)(char*) = nullptr;
    int (*flush_MBR)() = nullptr;
    int (*read_MBR)(void*, int) = nullptr;
    int (*readtype_MBR)(void*, int, int) = nullptr;
    void (*close_MBR)() = nullptr;
    int (*reset_MBR)() = nullptr;
    int (*lastError_MBR)() = nullptr;
    int (*lastErrorStr_MBR)(char*, int) = nullptr;
    void (*setNoError_MBR)(int) = nullptr;
    int (*getNoError_MBR)() = nullptr;
    void (*setFreq_MBR)(int) = nullptr;
    int (*getFreq_MBR)() = nullptr;
    void (*setVolumeRatio_MBR)(float) = nullptr;
    float (*getVolumeRatio_MBR)() = nullptr;
    int (*getVersion_MBR)(char*, int) = nullptr;
    int (*getDatabaseInfo_MBR)(char*, int, int) = nullptr;
    void (*setParser_MBR)(void*) = nullptr;
    void* (*init_Phone)(char*, float) = nullptr;
    void (*reset_Phone)(void*) = nullptr;
    void (*close_Phone)(void*) = nullptr;
    int (*appendf0_Phone)(void*, float, float) = nullptr;
};

// The bound entry points; all null while the library is not loaded.
extern Entries entry;

// Loads "mbrola.dll" and binds all 23 exports; a library lacking any of them is refused.
bool loadMbrola();
void unloadMbrola();
bool mbrolaLoaded();

}  // namespace mbrola
