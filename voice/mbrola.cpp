#include "voice/mbrola.h"

#include "platform/dynlib/dynlib.h"

namespace mbrola {

Entries entry;

namespace {

struct BindingState {
    platform::LibraryHandle module = nullptr;
};
BindingState state;

template <typename F>
bool bind(F& slot, const char* name) {
    slot = reinterpret_cast<F>(platform::libraryProc(state.module, name));
    return slot != nullptr;
}

}  // namespace

bool loadMbrola() {
    if (state.module) return true;
    state.module = platform::loadLibrary("mbrola.dll");
    if (!state.module) return false;
    Entries& e = entry;
    bool all = bind(e.init_MBR, "init_MBR") & bind(e.init_rename_MBR, "init_rename_MBR") &
               bind(e.write_MBR, "write_MBR") & bind(e.flush_MBR, "flush_MBR") &
               bind(e.read_MBR, "read_MBR") & bind(e.readtype_MBR, "readtype_MBR") &
               bind(e.close_MBR, "close_MBR") & bind(e.reset_MBR, "reset_MBR") &
               bind(e.lastError_MBR, "lastError_MBR") &
               bind(e.lastErrorStr_MBR, "lastErrorStr_MBR") &
               bind(e.setNoError_MBR, "setNoError_MBR") & bind(e.getNoError_MBR, "getNoError_MBR") &
               bind(e.setFreq_MBR, "setFreq_MBR") & bind(e.getFreq_MBR, "getFreq_MBR") &
               bind(e.setVolumeRatio_MBR, "setVolumeRatio_MBR") &
               bind(e.getVolumeRatio_MBR, "getVolumeRatio_MBR") &
               bind(e.getVersion_MBR, "getVersion_MBR") &
               bind(e.getDatabaseInfo_MBR, "getDatabaseInfo_MBR") &
               bind(e.setParser_MBR, "setParser_MBR") & bind(e.init_Phone, "init_Phone") &
               bind(e.reset_Phone, "reset_Phone") & bind(e.close_Phone, "close_Phone") &
               bind(e.appendf0_Phone, "appendf0_Phone");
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
