// Giving back the relocation tables of loaded libraries.
//
// The dynamic linker reads each library's relocation tables once, while it loads the library and
// binds its functions, and never again. They stay mapped and resident all the same: libmpv brings
// some 160 libraries whose tables come to about 10 MB (the media filters bring three speech
// voices with 1 MB each). They are read-only pages of the library files, so handing
// them back to the system loses nothing: a page read again is read again from its file.
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/dynlib/dynlib_internal.h"

namespace platform::dynlib::detail {
namespace {

struct Range {
    uintptr_t start = 0;
    uintptr_t size = 0;
};

// The dynamic linker adjusts these entries to addresses on most systems; an entry still below
// the load address is an offset from it.
uintptr_t address(const dl_phdr_info& info, ElfW(Addr) value) {
    return value < info.dlpi_addr ? info.dlpi_addr + value : value;
}

// Whether [first, end) lies in one read-only segment of the library: pages that were never
// written, so dropping them loses nothing.
bool readOnly(const dl_phdr_info& info, uintptr_t first, uintptr_t end) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& p = info.dlpi_phdr[i];
        const uintptr_t start = info.dlpi_addr + p.p_vaddr;
        if (p.p_type == PT_LOAD && !(p.p_flags & PF_W) && start <= first &&
            end <= start + p.p_memsz)
            return true;
    }
    return false;
}

// The whole pages inside a range (the pages at its ends may hold the symbol tables, which later
// look-ups read). Pages no other program maps go back to the system; the rest are only no
// longer mapped here (they stay with the programs that map them).
void release(const dl_phdr_info& info, const Range& r, uintptr_t page) {
    const uintptr_t first = (r.start + page - 1) & ~(page - 1);
    const uintptr_t end = (r.start + r.size) & ~(page - 1);
    if (r.size == 0 || end <= first || !readOnly(info, first, end)) return;
    void* at = reinterpret_cast<void*>(first);
#ifdef MADV_PAGEOUT
    madvise(at, end - first, MADV_PAGEOUT);
#endif
    madvise(at, end - first, MADV_DONTNEED);
}

int releaseOne(dl_phdr_info* info, size_t, void* data) {
    const uintptr_t page = *static_cast<uintptr_t*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
        const auto* dyn =
            reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        Range rela, plt;
        bool boundNow = false;
        for (; dyn->d_tag != DT_NULL; ++dyn) {
            switch (dyn->d_tag) {
                case DT_RELA:
                    rela.start = address(*info, dyn->d_un.d_ptr);
                    break;
                case DT_RELASZ:
                    rela.size = dyn->d_un.d_val;
                    break;
                case DT_JMPREL:
                    plt.start = address(*info, dyn->d_un.d_ptr);
                    break;
                case DT_PLTRELSZ:
                    plt.size = dyn->d_un.d_val;
                    break;
                case DT_FLAGS:
                    boundNow |= (dyn->d_un.d_val & DF_BIND_NOW) != 0;
                    break;
                case DT_FLAGS_1:
                    boundNow |= (dyn->d_un.d_val & DF_1_NOW) != 0;
                    break;
                default:
                    break;
            }
        }
        // The function table of a library bound lazily is read at each first call.
        if (boundNow && plt.start == rela.start + rela.size) {
            rela.size += plt.size;
        } else if (boundNow) {
            release(*info, plt, page);
        }
        release(*info, rela, page);
    }
    return 0;
}

}  // namespace

void releaseRelocationTables() {
    uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    dl_iterate_phdr(releaseOne, &page);
}

}  // namespace platform::dynlib::detail
