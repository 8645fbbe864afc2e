// Libraries opened on demand: once loaded and bound, the relocation tables of every loaded
// library are no longer mapped, and the libraries still work.
#include "platform/dynlib/dynlib.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

struct Largest {
    std::string name;
    uintptr_t start = 0, size = 0;
};

// The loaded library with the largest table of (non-function) relocations.
int findLargest(dl_phdr_info* info, size_t, void* data) {
    auto* largest = static_cast<Largest*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
        uintptr_t start = 0, size = 0;
        for (auto* d =
                 reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
             d->d_tag != DT_NULL; ++d) {
            if (d->d_tag == DT_RELA) start = d->d_un.d_ptr;
            if (d->d_tag == DT_RELASZ) size = d->d_un.d_val;
        }
        if (start < info->dlpi_addr) start += info->dlpi_addr;
        if (size > largest->size) *largest = {info->dlpi_name, start, size};
    }
    return 0;
}

// Pages of [start, start + size) that this process has mapped in, by /proc/self/pagemap.
int pagesPresent(uintptr_t start, uintptr_t size) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    if (fd < 0) return -1;
    int present = 0;
    for (uintptr_t p = (start + page - 1) / page; (p + 1) * page <= start + size; ++p) {
        uint64_t entry = 0;
        if (pread(fd, &entry, sizeof entry, static_cast<off_t>(p * sizeof entry)) == sizeof entry &&
            (entry >> 63) != 0)
            ++present;
    }
    close(fd);
    return present;
}

TEST(Dynlib, RelocationTablesAreGivenBackOnceALibraryIsLoaded) {
    Largest largest;
    dl_iterate_phdr(findLargest, &largest);
    ASSERT_GT(largest.size, 16384u) << "no library with relocation tables of several pages";
    // Reading the tables maps them in, as the loader's reading did.
    volatile unsigned char sum = 0;
    for (uintptr_t p = largest.start; p < largest.start + largest.size; p += 512)
        sum = sum + *reinterpret_cast<const unsigned char*>(p);
    ASSERT_GT(pagesPresent(largest.start, largest.size), 0) << largest.name;

    platform::dynlib::Library math{"libm.so.6"};
    using Cos = double (*)(double);
    auto cosine = reinterpret_cast<Cos>(math.symbol("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(pagesPresent(largest.start, largest.size), 0) << largest.name;
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);  // loaded libraries work on
}

}  // namespace
