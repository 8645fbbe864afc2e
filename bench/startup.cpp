// Start-up to the first sample of the greeting: from the moment the console window exists
// (the program has just started) to the device taking the greeting's first samples. Reading the
// settings, starting the diphone voice and opening the sound device all lie on this road.
#include <benchmark/benchmark.h>

#include "program_bench.h"

namespace {

using namespace program_bench;

void BM_StartupToGreeting(benchmark::State& state) {
    setUp();
    paceSound(true);
    double fromRunMs = 0;
    for (auto _ : state) {
        Clock::time_point started = Clock::now(), window{}, sound{};
        freshStart();
        Watcher watcher;
        watcher.check = [&] {
            if (window == Clock::time_point{} && TlCrt::consoleWindow) window = Clock::now();
            if (sound == Clock::time_point{} && soundStarted()) {
                sound = Clock::now();
                throw ProgramEnded{};
            }
        };
        runProgram();
        if (sound == Clock::time_point{}) {
            state.SkipWithError("no greeting was heard");
            break;
        }
        state.SetIterationTime(msBetween(window, sound) / 1000.0);
        fromRunMs += msBetween(started, sound);
    }
    state.counters["from_program_start_ms"] =
        benchmark::Counter(fromRunMs, benchmark::Counter::kAvgIterations);
    tearDown();
}
BENCHMARK(BM_StartupToGreeting)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return program_bench::benchMain(argc, argv);
}
