// Key press to silence while a long sound plays, through the real SDL path: a key arrives from
// another thread (as the system delivers it) while the program waits for the sound, and the time
// runs until the program has emptied the device's queue. After that the device can only finish
// the one chunk it had already taken, reported as chunk_ms.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "console/tlcrt.h"
#include "platform/waveout/waveout_testing.h"
#include "platform/window/window.h"
#include "speech/tlwin.h"
#include "synth/tlwav.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kRate = 11025;

void headless() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE",
           ("/tmp/sonateca-bench-" + std::to_string(getpid()) + ".raw").c_str(), 1);
    // A 512-sample chunk every 46 ms: the pace of a real device at 11,025 Hz.
    setenv("SDL_DISKAUDIODELAY", "46", 1);
}

void BM_KeyToSilence(benchmark::State& state) {
    TlCrt::openConsole();
    const uint32_t windowId = platform::sdlWindowId(TlCrt::consoleWindow);
    std::vector<uint8_t> sound(20 * kRate);
    for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<uint8_t>(40 + (i * 7) % 80);
    std::mt19937 random(12345);
    double chunkMs = 0;
    for (auto _ : state) {
        if (tlwav::playWaveBuffer(sound.data(), static_cast<uint32_t>(sound.size()), kRate, 8, 1) !=
            0) {
            state.SkipWithError("no sound device");
            break;
        }
        chunkMs = 1000.0 * platform::waveout_testing::chunkFrames() / kRate;
        const int keyAfterMs = 60 + static_cast<int>(random() % 240);
        std::atomic<int64_t> keyAt{0};
        std::thread presser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(keyAfterMs));
            keyAt = Clock::now().time_since_epoch().count();
            bench::pushKeyFrom(windowId);
        });
        while (tlwin::speechBusy()) TlCrt::waitMessage();
        const int64_t stopped = Clock::now().time_since_epoch().count();
        presser.join();
        state.SetIterationTime(
            std::chrono::duration<double>(Clock::duration(stopped - keyAt)).count());
        if (platform::waveout_testing::deviceOpen()) state.SkipWithError("sound still playing");
        while (TlCrt::keyPressed()) TlCrt::readKey();
    }
    state.counters["chunk_ms"] = chunkMs;
    unlink(getenv("SDL_DISKAUDIOFILE"));
}

BENCHMARK(BM_KeyToSilence)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(25)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    headless();
    return bench::runBenchmarks(argc, argv);
}
