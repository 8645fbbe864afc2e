// Menu key A with a typed file name: from the Enter key to the first sample of the WAV file
// leaving the media player. The console runs on SDL's dummy drivers; the keys pass through its
// real window procedure. Standard output belongs to the console window: read the results with
// --benchmark_out=FILE --benchmark_out_format=console.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "../tests/fixtures/media_fixtures.h"
#include "../tests/support/key_feeder.h"
#include "bench/bench_support.h"
#include "console/testing.h"
#include "launcher/media.h"
#include "launcher/sonateca.h"
#include "platform/mci/mci_testing.h"

namespace {

using clock_type = std::chrono::steady_clock;

void enterToFirstSample(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fixtures::TempDir dir;
    setenv("TELUVA_WINDIR", dir.path().c_str(), 1);
    std::string wav = dir.file("tom.wav");
    std::string raw = dir.file("out.raw");
    if (!fixtures::makeTones(wav, {{2, 440}})) {
        state.SkipWithError("sox could not make the file");
        return;
    }
    platform::mci_testing::setMediaOptions("ao=pcm;ao-pcm-waveheader=no;vo=null;ao-pcm-file=" +
                                           raw);
    TlCrt::screenRows = 12;
    for (auto _ : state) {
        std::filesystem::remove(raw);
        clock_type::time_point enter, heard;
        key_feeder::KeyFeeder keys(wav);
        keys.then([&] {
            enter = clock_type::now();
            TlCrt::testing::pressKey(SDL_SCANCODE_RETURN);
        });
        keys.then([&] {
            std::error_code error;
            while (std::filesystem::file_size(raw, error) == 0 || error)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            heard = clock_type::now();
            TlCrt::testing::pressKey(SDL_SCANCODE_ESCAPE);
        });
        SonaTeca::menuChoice = 'A';
        SonaTeca::currentFile.clear();
        SonaTeca::openMediaFile();
        SonaTeca::playMediaFile();
        state.SetIterationTime(std::chrono::duration<double>(heard - enter).count());
    }
    SonaTeca::sendMci("close disp1");
    platform::mci_testing::reset();
    TlCrt::testing::reset();
}

// One file opened each repetition, so that the median is over single presses.
BENCHMARK(enterToFirstSample)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
