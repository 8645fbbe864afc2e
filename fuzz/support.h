// What the fuzz targets share: a private scratch folder, the input cut into parts, and a
// headless, quiet environment for the code that opens a window or a sound device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Parts of a fuzz input are separated by this line; a seed made of several files joins them
// with it, and the fuzzer finds it in the seeds.
constexpr std::string_view kSeparator = "\n@@@@\n";

// The input cut at each separator into at most `count` parts (the last keeps the rest);
// missing parts are empty.
std::vector<std::string> parts(const uint8_t* data, size_t size, size_t count);

// A folder of this process's own under /tmp, removed when the process ends. Ends with "/".
const std::string& scratch();

// Writes the bytes to scratch() + name (folders made as needed); returns the full path.
std::string writeFile(const std::string& name, std::string_view bytes);

// SDL's dummy video and null audio, TELUVA_WINDIR in the scratch folder, no speech server.
void headless();

// The program's hand-written data in the source tree (data/).
std::string dataHome();

}  // namespace fuzz
