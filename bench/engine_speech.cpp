// The external engines as a user feels them, with the console window open and the pumps
// running as in the program:
//  - SAPI 4 (espeak-ng in the program): a text handed over -> its first sample taken by the
//    sound device (looked for every millisecond), the device paced like a real one (SDL's disk
//    driver sleeps one chunk's length, in whole milliseconds, after each chunk), so up to one
//    chunk of it is the device's own period; queued_ms is the engine's share, until the first
//    samples are queued on the device;
//    a key -> the device's queue emptied (after that the device can only finish the chunk it
//    had taken, reported as chunk_ms).
//  - SAPI 5 (a private speech-dispatcher server, espeak-ng module, sound into libao's null
//    driver): a text handed over -> the server's "begun" notice seen on the program's thread;
//    a key -> the server's cancel notice seen there (the bridge is not busy any more). The
//    server plays the sound itself, so these are the server's figures, not the speaker's.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/program_bench.h"
#include "console/tlcrt.h"
#include "engines/sapi5_unit.h"
#include "engines/tlsapi.h"
#include "platform/pump/pump_sources.h"
#include "platform/waveout/waveout_testing.h"
#include "platform/window/window.h"
#include "speech/tlwin.h"
#include "tests/support/engine_wait.h"
#include "tests/support/speechd_server.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace wt = platform::waveout_testing;

const char kSentence[] = "Bom dia, esta frase mede quanto tempo a fala leva para começar. ";

std::string longText() {
    std::string t;
    for (int i = 0; i < 30; ++i) t += kSentence;
    return t;
}

void headless() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    // The driver's own pace: one chunk's length after each chunk, whatever the chunk size.
    unsetenv("SDL_DISKAUDIODELAY");
}

// Notes the first moment the device has taken a sample. The pumps look every millisecond while
// it waits, so the figure does not depend on when the program's thread would have woken.
struct FirstTaken : platform::PumpSource {
    Clock::time_point at{};
    FirstTaken() { platform::addPumpSource(this); }
    ~FirstTaken() override { platform::removePumpSource(this); }
    int msUntilDue() override { return at == Clock::time_point{} ? 1 : -1; }
    void service() override {}
    void look() {
        if (at == Clock::time_point{} && wt::deviceOpen() && wt::bytesPlayed() > 0)
            at = Clock::now();
    }
};

void drainKeys() {
    while (TlCrt::keyPressed()) TlCrt::readKey();
}

bool startEngine(int kind) {
    TlCrt::openConsole();
    if (!tlsapi::engineStart(1, 0, 0, kind, "")) return false;
    tlwin::externalEngineActive = true;
    return true;
}

void endEngine() {
    tlsapi::engineEnd();
    tlwin::externalEngineActive = false;
}

void BM_Sapi4TextToFirstSample(benchmark::State& state) {
    if (!startEngine(4)) {
        state.SkipWithError("espeak-ng did not start");
        return;
    }
    for (auto _ : state) {
        FirstTaken taken;
        const auto t0 = Clock::now();
        tlsapi::engineSpeak(kSentence);
        engine_test::pumpUntil([] { return wt::deviceOpen() && wt::bytesWritten() > 0; });
        const auto queued = Clock::now();
        engine_test::pumpUntil([&] {
            taken.look();
            return taken.at != Clock::time_point{};
        });
        const auto t1 = taken.at;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        // The engine's share: until the first samples are queued on the device.
        state.counters["queued_ms"] =
            std::chrono::duration<double, std::milli>(queued - t0).count();
        tlsapi::engineStop();
        engine_test::pumpUntil([] { return !tlsapi::engineBusy(false); });
    }
    endEngine();
}

void BM_Sapi4KeyToSilence(benchmark::State& state) {
    if (!startEngine(4)) {
        state.SkipWithError("espeak-ng did not start");
        return;
    }
    const uint32_t windowId = platform::sdlWindowId(TlCrt::consoleWindow);
    std::mt19937 random(12345);
    double chunkMs = 0;
    for (auto _ : state) {
        tlsapi::engineSpeak(longText());
        engine_test::pumpUntil([] { return wt::deviceOpen() && wt::bytesPlayed() > 0; });
        chunkMs = 1000.0 * wt::chunkFrames() / 22050;
        std::atomic<int64_t> keyAt{0};
        int64_t silentAt = 0;
        program_bench::Watcher watcher;
        watcher.check = [&] {
            if (keyAt != 0 && silentAt == 0 &&
                (!wt::deviceOpen() || wt::bytesWritten() == wt::bytesPlayed()))
                silentAt = Clock::now().time_since_epoch().count();
        };
        const int keyAfterMs = 60 + static_cast<int>(random() % 240);
        std::thread presser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(keyAfterMs));
            keyAt = Clock::now().time_since_epoch().count();
            bench::pushKeyFrom(windowId);
        });
        while (tlwin::speechBusy()) TlCrt::waitMessage();
        presser.join();
        if (silentAt == 0) silentAt = Clock::now().time_since_epoch().count();
        state.SetIterationTime(
            std::chrono::duration<double>(Clock::duration(silentAt - keyAt)).count());
        drainKeys();
    }
    state.counters["chunk_ms"] = chunkMs;
    endEngine();
}

// One server for every run of the SAPI 5 benchmarks, ended with the program.
bool serverUp() {
    static speechd_test::PrivateServer server;
    static const bool up = server.start();
    return up;
}

void BM_Sapi5TextToServerBegin(benchmark::State& state) {
    sapi5unit::Sapi5State unit;
    if (!serverUp() || !sapi5unit::start(unit, platform::sapi5::VoiceClass::Sapi5, 1, 0, "")) {
        state.SkipWithError("no private speech-dispatcher");
        return;
    }
    TlCrt::openConsole();
    for (auto _ : state) {
        const int before = unit.voice->streamsStarted();
        const auto t0 = Clock::now();
        sapi5unit::speak(unit, kSentence);
        while (unit.voice->streamsStarted() == before &&
               Clock::now() - t0 < std::chrono::seconds(10))
            unit.completeEvent->wait(1);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        sapi5unit::stop(unit);
        while (sapi5unit::busy(unit)) TlCrt::waitMessage();
    }
    sapi5unit::end(unit);
}

void BM_Sapi5KeyToCancel(benchmark::State& state) {
    if (!serverUp() || !startEngine(5)) {
        state.SkipWithError("no private speech-dispatcher");
        return;
    }
    const uint32_t windowId = platform::sdlWindowId(TlCrt::consoleWindow);
    std::mt19937 random(12345);
    for (auto _ : state) {
        tlsapi::engineSpeak(longText());
        std::atomic<int64_t> keyAt{0};
        const int keyAfterMs = 20 + static_cast<int>(random() % 80);
        std::thread presser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(keyAfterMs));
            keyAt = Clock::now().time_since_epoch().count();
            bench::pushKeyFrom(windowId);
        });
        while (tlwin::speechBusy()) TlCrt::waitMessage();
        engine_test::pumpUntil([] { return !tlsapi::engineBusy(false); });
        const int64_t quietAt = Clock::now().time_since_epoch().count();
        presser.join();
        state.SetIterationTime(
            std::chrono::duration<double>(Clock::duration(quietAt - keyAt)).count());
        drainKeys();
    }
    endEngine();
}

double maxOf(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

#define ENGINE_BENCH(name, reps)          \
    BENCHMARK(name)                       \
        ->UseManualTime()                 \
        ->Unit(benchmark::kMillisecond)   \
        ->Iterations(1)                   \
        ->Repetitions(reps)               \
        ->ComputeStatistics("max", maxOf) \
        ->ReportAggregatesOnly(true)

ENGINE_BENCH(BM_Sapi4TextToFirstSample, 20);
ENGINE_BENCH(BM_Sapi4KeyToSilence, 15);
ENGINE_BENCH(BM_Sapi5TextToServerBegin, 20);
ENGINE_BENCH(BM_Sapi5KeyToCancel, 15);

}  // namespace

int main(int argc, char** argv) {
    headless();
    return bench::runBenchmarks(argc, argv);
}
