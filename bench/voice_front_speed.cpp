// How fast the second voice's front end turns text into MBROLA lines (preprocessing, key
// words and pitch patterns, letter rules and stress, durations and pitch targets, diphone
// bridges), against espeak-ng pt-br's own text-to-phonemes on the same text in the same run.
// Words per second of a long real Portuguese text (bench/texto_pt.txt), one paragraph per
// utterance; the median of the repetitions is the figure. Nothing is rendered or played.
#include <benchmark/benchmark.h>
#include <espeak-ng/speak_lib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window/codepage.h"
#include "voice/uttsFront.h"
#include "voice/uttsProsodia.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> paragraphs() {
    std::ifstream in(SONATECA_SOURCE_DIR "/bench/texto_pt.txt");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

double wordsIn(const std::vector<std::string>& text) {
    double n = 0;
    for (const auto& p : text) {
        std::istringstream words(p);
        for (std::string w; words >> w;) ++n;
    }
    return n;
}

// The voice's data as the build installs it; the renderer's diphone list when it is there,
// otherwise every pair of the inventory (no bridges then).
bool loadVoice(std::string& error) {
    const fs::path voz = fs::path(SONATECA_BINARY_DIR) / "share/teluva/voz";
    uttsFront::DataFiles files = uttsFront::dataFilesIn(voz.string());
    if (!fs::exists(files.diphones)) {
        std::ifstream in(voz / "fonemas.txt");
        std::vector<std::string> names;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') names.push_back(line.substr(0, line.find(' ')));
        files.diphones =
            (fs::temp_directory_path() / ("bench_voice" + std::to_string(getpid()) + ".dfn"))
                .string();
        std::ofstream out(files.diphones);
        for (const auto& a : names)
            for (const auto& b : names) out << a << ' ' << b << '\n';
    }
    return uttsFront::loadFrontEnd(files, error);
}

void quiet(const std::string&) {}

void TextToMbrolaLines(benchmark::State& st) {
    uttsProsodia::setMessageHook(quiet);
    std::string error;
    if (!loadVoice(error)) {
        st.SkipWithError(("the voice's data did not load: " + error).c_str());
        return;
    }
    std::vector<std::string> text;
    for (const auto& p : paragraphs()) text.push_back(platform::utf8ToCp1252(p));
    std::size_t lines = 0;
    for (auto _ : st)
        for (const auto& p : text) {
            auto out = uttsFront::textToMbrolaLines(p);
            lines += out.size();
            benchmark::DoNotOptimize(out);
        }
    st.counters["words_per_s"] =
        benchmark::Counter(wordsIn(text) * double(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["lines_per_utterance"] = double(lines) / double(st.iterations() * text.size());
}

void EspeakTextToPhonemes(benchmark::State& st) {
    if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) < 0 ||
        espeak_SetVoiceByName("pt-br") != EE_OK) {
        st.SkipWithError("espeak-ng pt-br is not available");
        return;
    }
    const std::vector<std::string> text = paragraphs();
    for (auto _ : st)
        for (const auto& p : text) {
            const void* at = p.c_str();
            while (at) benchmark::DoNotOptimize(espeak_TextToPhonemes(&at, espeakCHARS_UTF8, 0));
        }
    st.counters["words_per_s"] =
        benchmark::Counter(wordsIn(text) * double(st.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(TextToMbrolaLines)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(EspeakTextToPhonemes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
