// A key pressed at the menu prompt to the first sample of its spoken echo, through the real
// pumps, window procedure and sound path.
#include <benchmark/benchmark.h>

#include "program_bench.h"

namespace {

using namespace program_bench;

void BM_KeyToEcho(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        paceSound(false);  // the greeting and the prompt run ahead
        Clock::time_point pressed{}, echo{};
        freshStart();
        Watcher watcher;
        watcher.check = [&] {
            if (pressed == Clock::time_point{}) {
                if (!TlCrt::testing::waiting()) return;
                paceSound(true);
                pressed = Clock::now();
                TlCrt::testing::pressKey(SDL_SCANCODE_X);
            } else if (echo == Clock::time_point{} && soundStarted()) {
                echo = Clock::now();
                throw ProgramEnded{};
            }
        };
        runProgram();
        if (echo == Clock::time_point{}) {
            state.SkipWithError("no echo was heard");
            break;
        }
        state.SetIterationTime(msBetween(pressed, echo) / 1000.0);
    }
    tearDown();
}
BENCHMARK(BM_KeyToEcho)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return program_bench::benchMain(argc, argv);
}
