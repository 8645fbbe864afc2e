// The renderer: its diphone database from the input, then MBROLA lines (the input's second part)
// rendered from it. A database is refused or every unit lies inside it; any lines render to an
// end or are refused, never past the database's samples.
#include <cstdlib>
#include <string_view>

#include "mbrsynth/database.h"
#include "mbrsynth/lines.h"
#include "mbrsynth/synthesis.h"
#include "support.h"

namespace {

// Enough to reach every path of the renderer; a long phoneme is rendered lazily anyway.
constexpr size_t kMostSamples = 200000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto p = fuzz::parts(data, size, 2);
    mbrsynth::Database db;
    std::string why;
    if (!mbrsynth::loadDatabase(fuzz::writeFile("voice.db", p[0]), db, why)) return 0;
    mbrsynth::Synth synth;
    mbrsynth::startSynth(synth, &db);
    std::string_view lines =
        p[1].empty() ? std::string_view("_ 50\na 120 50 130\n_ 50\n#\n") : std::string_view(p[1]);
    int16_t buffer[1024];
    size_t made = 0;
    while (!lines.empty()) {
        size_t end = lines.find('\n');
        std::string_view text = lines.substr(0, end);
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        mbrsynth::Line line = mbrsynth::parseLine(text);
        mbrsynth::appendLine(
            synth, line, line.kind == mbrsynth::Line::Phoneme ? db.phonemeIndex(line.name) : -1);
        while (made < kMostSamples && mbrsynth::readySamples(synth, 1024) > 0)
            made += mbrsynth::takeSamples(synth, buffer, 1024);
    }
    mbrsynth::flushSynth(synth);
    while (made < kMostSamples && mbrsynth::readySamples(synth, 1024) > 0)
        made += mbrsynth::takeSamples(synth, buffer, 1024);
    return 0;
}
