/*
 * Binds the MBROLA library at run time. loadMbrola loads "mbrola.dll" once and fills the shared
 * entry table with each export, refusing the library when any export is missing. unloadMbrola
 * frees the library and resets every slot to null. Callers test mbrolaLoaded before calling
 * through entry.
 */
#include "voice/mbrola.h"

#include "platform/dynlib/dynlib.h"

namespace mbrola {

Entries entry;

namespace {

struct BindingState {
    // Null while no library is loaded; all three functions test this one value.
    platform::LibraryHandle module = nullptr;
};
BindingState state;

// Binds one entry point; 1 when the library lacks it. Every entry is bound even after a miss.
template <typename F>
int bindMissing(F& slot, const char* name) {
    // A null slot counts 1, so the sum of the 23 calls in loadMbrola is the number of exports the
    // library lacks.
    slot = reinterpret_cast<F>(platform::libraryProc(state.module, name));
    return slot == nullptr ? 1 : 0;
}

}  // namespace

bool loadMbrola() {
    // A second call while the library is loaded neither reloads it nor rebinds anything.
    if (state.module) return true;
    state.module = platform::loadLibrary("mbrola.dll");
    if (!state.module) return false;
    Entries& e = entry;
    const int missing =
        bindMissing(e.init_MBR, "init_MBR") + bindMissing(e.init_rename_MBR, "init_rename_MBR") +
        bindMissing(e.write_MBR, "write_MBR") + bindMissing(e.flush_MBR, "flush_MBR") +
        bindMissing(e.read_MBR, "read_MBR") + bindMissing(e.readtype_MBR, "readtype_MBR") +
        bindMissing(e.close_MBR, "close_MBR") + bindMissing(e.reset_MBR, "reset_MBR") +
        bindMissing(e.lastError_MBR, "lastError_MBR") +
        bindMissing(e.lastErrorStr_MBR, "lastErrorStr_MBR") +
        bindMissing(e.setNoError_MBR, "setNoError_MBR") +
        bindMissing(e.getNoError_MBR, "getNoError_MBR") +
        bindMissing(e.setFreq_MBR, "setFreq_MBR") + bindMissing(e.getFreq_MBR, "getFreq_MBR") +
        bindMissing(e.setVolumeRatio_MBR, "setVolumeRatio_MBR") +
        bindMissing(e.getVolumeRatio_MBR, "getVolumeRatio_MBR") +
        bindMissing(e.getVersion_MBR, "getVersion_MBR") +
        bindMissing(e.getDatabaseInfo_MBR, "getDatabaseInfo_MBR") +
        bindMissing(e.setParser_MBR, "setParser_MBR") + bindMissing(e.init_Phone, "init_Phone") +
        bindMissing(e.reset_Phone, "reset_Phone") + bindMissing(e.close_Phone, "close_Phone") +
        bindMissing(e.appendf0_Phone, "appendf0_Phone");
    const bool all = missing == 0;
    // A partial binding is not kept: unloadMbrola frees the library and nulls the slots that were
    // bound, so a failed load leaves the same state as no load.
    if (!all) unloadMbrola();
    return all;
}

void unloadMbrola() {
    if (!state.module) return;
    platform::freeLibrary(state.module);
    state.module = nullptr;
    entry = Entries{};
}

bool mbrolaLoaded() {
    return state.module != nullptr;
}

}  // namespace mbrola
