// From the open command of a WAV file to its first sample leaving the player: the media
// layer's share of the time a user waits after pressing Enter on a file name.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "../tests/fixtures/media_fixtures.h"
#include "bench/bench_support.h"
#include "platform/mci/mci.h"
#include "platform/mci/mci_testing.h"

namespace {

void openToFirstSample(benchmark::State& state) {
    fixtures::TempDir dir;
    std::string wav = dir.file("tom.wav");
    if (!fixtures::makeTones(wav, {{2, 440}})) {
        state.SkipWithError("sox could not make the file");
        return;
    }
    std::string raw = dir.file("out.raw");
    platform::mci_testing::setMediaOptions("ao=pcm;ao-pcm-waveheader=no;vo=null;ao-pcm-file=" +
                                           raw);
    std::string open = "open " + wav + " alias disp1";
    for (auto _ : state) {
        std::filesystem::remove(raw);
        auto start = std::chrono::steady_clock::now();
        platform::mciSendString(open.c_str(), nullptr, 0);
        platform::mciSendString("play disp1 from 1", nullptr, 0);
        std::error_code error;
        while (std::filesystem::file_size(raw, error) == 0 || error)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(seconds.count());
        platform::mciSendString("close disp1", nullptr, 0);
    }
    platform::mci_testing::reset();
}

// One open each repetition, so that the median is over single opens.
BENCHMARK(openToFirstSample)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
