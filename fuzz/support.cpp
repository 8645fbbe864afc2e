/*
 * Gives each fuzz target a private scratch folder, a way to split one input into parts at
 * kSeparator, file writing under that folder, and environment settings for running with no screen,
 * sound device or speech server. The folder is made on the first call to scratch() and removed,
 * with everything in it, at program exit; writeFile and headless both place their paths inside it.
 */
#include "support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace fuzz {

namespace {

// mkdtemp fills in the X's or the run aborts; path ends in a slash, so names are just appended.
struct Scratch {
    std::string path;
    Scratch() {
        char name[] = "/tmp/sonateca-fuzz-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        path = std::string(name) + "/";
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

}  // namespace

// At most count-1 cuts; the rest, separators included, goes to the last part, and missing parts
// are empty: "a", separator, "b" with count 3 gives "a", "b", "".
std::vector<std::string> parts(const uint8_t* data, size_t size, size_t count) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> out;
    while (out.size() + 1 < count) {
        size_t at = rest.find(kSeparator);
        if (at == std::string_view::npos) break;
        out.emplace_back(rest.substr(0, at));
        rest.remove_prefix(at + kSeparator.size());
    }
    out.emplace_back(rest);
    out.resize(count);
    return out;
}

const std::string& scratch() {
    // Made once on first call and removed at exit.
    static Scratch folder;
    return folder.path;
}

std::string writeFile(const std::string& name, std::string_view bytes) {
    fs::path path = scratch() + name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    return path.string();
}

void headless() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    // A millisecond a chunk: far faster than a real device, while 0 has SDL's audio thread spin
    // on a core that a second fuzzer or the rest of the machine needs.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    setenv("TELUVA_WINDIR", scratch().c_str(), 1);
    // Points the speech client at a socket with no server behind it.
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + scratch() + "no-server").c_str(), 1);
}

std::string dataHome() {
    return SONATECA_SOURCE_DIR "/data/";
}

}  // namespace fuzz
