// How fast the built-in synthesizer makes speech: seconds of speech put into its output buffer
// per CPU second (the sound itself is not played), and the memory the loaded synthesizer takes.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "synth/tlTradut.h"
#include "synth/tlinter.h"

namespace fs = std::filesystem;

namespace {

long samplesMade = 0;
void count(uint8_t*, size_t length) {
    samplesMade += long(length) - 44;
}
void noWait() {}

// Heap in use: the index, the output buffer, the rules and the exceptions all live there.
long heapKb() {
    return long(mallinfo2().uordblks / 1024);
}

// A paragraph in Windows-1252, as the reading loop hands phrases over.
const char* kText =
    "O Sonateca l\xea em voz alta tudo o que aparece na tela e o usu\xe1rio escolhe as "
    "op\xe7\xf5"
    "es com uma s\xf3 tecla enquanto ouve as mensagens gravadas do programa "
    "que toca arquivos de m\xfa"
    "sica e de v\xed"
    "deo e tamb\xe9m discos compactos";

void SpeakPhonemes(benchmark::State& st) {
    fs::path windows = fs::temp_directory_path() / ("bench_tradut" + std::to_string(getpid()));
    fs::create_directories(windows);
    fs::copy_file(fs::path(SONATECA_BINARY_DIR) / "share/teluva/TELUVA.INI", windows / "TELUVA.INI",
                  fs::copy_options::overwrite_existing);
    setenv("TELUVA_WINDIR", windows.c_str(), 1);
    tlTradut::diphoneSetName = "DIFONES" + std::to_string(st.range(0));
    tlTradut::setDiphoneParams(400, 300, 100);
    tlTradut::setSoundOutput({count, noWait});
    long before = heapKb();
    if (tlTradut::startDiphoneSynth() != 0) {
        st.SkipWithError("the synthesizer did not start on the built data");
        return;
    }
    long loaded = heapKb() - before;
    std::string phonemes = tlinter::translateText(kText);
    samplesMade = 0;
    for (auto _ : st) tlTradut::speakPhonemes(phonemes, false);
    st.counters["speech_s_per_cpu_s"] =
        benchmark::Counter(double(samplesMade) / 11025.0, benchmark::Counter::kIsRate);
    st.counters["loaded_synth_kB"] = double(loaded);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    st.counters["peak_rss_kB"] = double(ru.ru_maxrss);
    tlTradut::stopDiphoneSynth();
    fs::remove_all(windows);
}

BENCHMARK(SpeakPhonemes)->DenseRange(1, 5)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
