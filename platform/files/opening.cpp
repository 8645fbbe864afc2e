// Opening data files: only regular files, and never more read than asked for.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <istream>

#include "platform/files/files.h"

namespace platform::files {

int openRegularFile(const std::string& name) {
    if (name.empty()) return -1;
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    int fd = open(diskPath(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // Only a regular file is kept, and O_NONBLOCK is cleared again so later reads wait for data as
    // usual; on any failure the descriptor is closed here, so the caller owns only a returned
    // value of zero or more.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool readRegularFile(const std::string& name, size_t most, std::string& bytes) {
    bytes.clear();
    int fd = openRegularFile(name);
    if (fd < 0) return false;
    struct stat st;
    // fstat's size caps the buffer: a 10-byte file with most=4096 gets a 10-byte buffer, and if
    // fstat fails the size is 0 and nothing is read, yet true is still returned.
    size_t size = fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    bytes.resize(std::min(size, most));
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        // End of file or an error stops the loop; whatever arrived so far is kept by the resize
        // below.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    close(fd);
    return true;
}

std::string readAtMost(std::istream& in, size_t most) {
    std::string bytes;
    char piece[16 * 1024];
    while (in && bytes.size() < most) {
        // Each read asks for at most 16 KiB and never more than is still allowed; gcount keeps a
        // short last read, and the failed stream then ends the loop.
        in.read(piece, static_cast<std::streamsize>(std::min(sizeof piece, most - bytes.size())));
        bytes.append(piece, static_cast<size_t>(in.gcount()));
    }
    return bytes;
}

}  // namespace platform::files
