// For the program's benchmarks: the whole program run in this process on the built data, a
// watcher the pumps consult every millisecond, and the end of the program caught.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include "bench/bench_support.h"
#include "console/testing.h"
#include "console/tlcrt.h"
#include "launcher/sonateca.h"
#include "platform/pump/pump_sources.h"
#include "platform/waveout/waveout_testing.h"
#include "speech/settings_testing.h"
#include "synth/tlwav_testing.h"

namespace program_bench {

using Clock = std::chrono::steady_clock;

struct ProgramEnded {};

// Headless window, sound written to a file (at a real device's pace when paced), and a
// configuration folder of its own holding the built TELUVA.INI.
inline void setUp() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE",
           ("/tmp/sonateca-bench-" + std::to_string(getpid()) + ".raw").c_str(), 1);
    const std::filesystem::path windows =
        std::filesystem::temp_directory_path() / ("sonateca-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(
        std::filesystem::path(SONATECA_BINARY_DIR) / "share/teluva/TELUVA.INI",
        windows / "TELUVA.INI", std::filesystem::copy_options::overwrite_existing);
    setenv("TELUVA_WINDIR", windows.c_str(), 1);
}

inline void tearDown() {
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                ("sonateca-bench-" + std::to_string(getpid())));
    std::filesystem::remove("/tmp/sonateca-bench-" + std::to_string(getpid()) + ".raw");
}

// Asked by the pumps every millisecond while the program runs.
struct Watcher : platform::PumpSource {
    std::function<void()> check;
    Watcher() { platform::addPumpSource(this); }
    ~Watcher() override { platform::removePumpSource(this); }
    int msUntilDue() override { return 0; }
    void service() override { check(); }
};

// Closes what the last run left open; call before the watcher of a run exists.
inline void freshStart() {
    TlCrt::testing::reset();
    tlwav::testing::reset();
    tlwin::testing::resetSpeech();
    TlCrt::testing::setExitHandler([](int) { throw ProgramEnded{}; });
}

// Runs the program (no arguments) until something ends it: its own end, or a watcher that
// throws ProgramEnded once it has what it measures.
inline void runProgram() {
    char name[] = "sonateca";
    char* argv[] = {name, nullptr};
    try {
        SonaTeca::run(1, argv);
    } catch (const ProgramEnded&) {
    }
}

inline bool soundStarted() {
    return platform::waveout_testing::deviceOpen() && platform::waveout_testing::bytesPlayed() > 0;
}

inline double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

inline int benchMain(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}

}  // namespace program_bench
