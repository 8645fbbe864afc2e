// The second voice: the renderer's speed on its own (MBROLA lines in, samples out), the whole
// voice (text to samples: front end and renderer) beside espeak-ng speaking the same text in the
// same run, the memory the loaded voice takes, and through the real engine path and SDL device
// (paced like a real 16 kHz device): text handed to the engine -> first sample taken by the
// device, and key -> silence.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <espeak-ng/speak_lib.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "console/tlcrt.h"
#include "engines/tlgamaro.h"
#include "engines/tlsapi.h"
#include "platform/waveout/waveout_testing.h"
#include "platform/window/window.h"
#include "speech/tlwin.h"
#include "voice/mbrola.h"
#include "voice/uttsFront.h"
#include "voice/uttsTopaz.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// Voice folder as the build installs it; the trailing slash lets each data file name be appended
// directly.
const std::string kVoz = SONATECA_BINARY_DIR "/share/teluva/voz/";

// Windows-1252, numbers and a question included, as the reading loop hands texts over.
const char* kText =
    "O Sonateca l\xea em voz alta tudo o que aparece na tela, e o usu\xe1rio escolhe as "
    "op\xe7\xf5"
    "es com uma s\xf3 tecla. S\xe3o 25 faixas no disco, com 47 minutos e 12 "
    "segundos. Voc\xea quer ouvir a pr\xf3xima faixa agora?";

// Settings reader handed to the engine: it answers only the DIR key of section TOPAZTTS, with the
// voice folder, and gives the empty string for every other lookup.
std::string setting(const std::string& section, const std::string& key) {
    if (section == "TOPAZTTS" && key == "DIR") return kVoz;
    return "";
}

// Loads the voice package from the five data files in kVoz and returns its success flag, which
// each benchmark checks before timing anything.
bool startVoice() {
    return uttsTopaz::voicePackageStart("br4", kVoz + "portug.nrl", kVoz + "portug.exc",
                                        kVoz + "portug.abr", kVoz + "portug.pro",
                                        kVoz + "portug.dfn");
}

// One second of samples at the 16 kHz rate that every counter here divides by; renderLines reuses
// it on each read.
int16_t samples[16000];

// Feeds the lines and drains the renderer as the engine does; returns the samples made.
long renderLines(const std::vector<std::string>& lines) {
    long made = 0;
    // The renderer is reset first, so nothing left from an earlier call is counted.
    mbrola::entry.reset_MBR();
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line goes in with CRLF. Only after the last line is the renderer flushed, so the
        // final diphones come out. After every write the buffer is drained until a read returns 0.
        std::string l = lines[i] + "\r\n";
        mbrola::entry.write_MBR(l.data());
        if (i + 1 == lines.size()) mbrola::entry.flush_MBR();
        for (int n; (n = mbrola::entry.read_MBR(samples, 16000)) > 0;) made += n;
    }
    return made;
}

void BM_RendererSpeed(benchmark::State& st) {
    if (!startVoice()) return st.SkipWithError("the voice did not start");
    std::vector<std::string> lines;
    // The front end runs here, outside the timed loop, on 20 copies of the text, so the loop times
    // only the renderer.
    for (int i = 0; i < 20; ++i)
        for (std::string& l : uttsFront::textToMbrolaLines(kText, 0.8, 1.0)) lines.push_back(l);
    long made = 0;
    for (auto _ : st) made += renderLines(lines);
    // kIsRate divides the seconds of speech made by the run's time: 50 means 50 s of speech for
    // each second spent.
    st.counters["speech_s_per_cpu_s"] =
        benchmark::Counter(made / 16000.0, benchmark::Counter::kIsRate);
    // Seconds of speech rendered by one pass over the 20 copies.
    st.counters["speech_s_per_run"] = double(made) / 16000.0 / double(st.iterations());
    uttsTopaz::voicePackageEnd();
}

void BM_WholeVoice(benchmark::State& st) {
    if (!startVoice()) return st.SkipWithError("the voice did not start");
    long made = 0;
    // Here the front end runs inside the loop, so the rate covers the whole road from text to
    // samples.
    for (auto _ : st) made += renderLines(uttsFront::textToMbrolaLines(kText, 0.8, 1.0));
    st.counters["speech_s_per_cpu_s"] =
        benchmark::Counter(made / 16000.0, benchmark::Counter::kIsRate);
    uttsTopaz::voicePackageEnd();
}

// Samples espeak-ng has delivered, summed by countEspeak and reset before each run.
long espeakMade = 0;
// Synth callback: adds the n samples and returns 0, which lets espeak-ng go on synthesising.
int countEspeak(short*, int n, espeak_EVENT*) {
    espeakMade += n;
    return 0;
}

void BM_EspeakNg(benchmark::State& st) {
    // Once for the process: espeak-ng does not start cleanly again after espeak_Terminate.
    static const bool ready =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) > 0 &&
        espeak_SetVoiceByName("pt-br") == EE_OK;
    if (!ready) return st.SkipWithError("espeak-ng pt-br did not start");
    espeak_SetSynthCallback(countEspeak);
    espeakMade = 0;
    for (auto _ : st) {
        // The length includes the terminating byte, and espeakCHARS_8BIT is used because kText
        // holds Windows-1252 bytes, not UTF-8. espeak_Synchronize then waits, so the whole text is
        // spoken inside the iteration.
        espeak_Synth(kText, std::strlen(kText) + 1, 0, POS_CHARACTER, 0, espeakCHARS_8BIT, nullptr,
                     nullptr);
        espeak_Synchronize();
    }
    // espeak-ng's samples count at 22050 per second here, against 16000 for the second voice.
    st.counters["speech_s_per_cpu_s"] =
        benchmark::Counter(espeakMade / 22050.0, benchmark::Counter::kIsRate);
}

long heapKb() {
    // Bytes the allocator has handed out and not yet taken back, in kB.
    return long(mallinfo2().uordblks / 1024);
}
long rssKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    // The second field of statm is the count of resident pages. A file that cannot be read or
    // parsed leaves 0, and the pages are scaled to kB by the page size.
    if (f && std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    if (f) std::fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_LoadedVoiceMemory(benchmark::State& st) {
    for (auto _ : st) {
        // Heap and RSS are sampled before the voice starts; their growth after one rendered text
        // is reported as the loaded voice's cost.
        long heap = heapKb(), rss = rssKb();
        if (!startVoice()) return st.SkipWithError("the voice did not start");
        renderLines(uttsFront::textToMbrolaLines(kText, 0.8, 1.0));
        st.counters["loaded_voice_heap_kB"] = double(heapKb() - heap);
        st.counters["loaded_voice_rss_kB"] = double(rssKb() - rss);
        uttsTopaz::voicePackageEnd();
    }
    rusage ru{};
    // ru_maxrss is the process's peak resident size, in kB on Linux, over everything that has run
    // in this process so far.
    getrusage(RUSAGE_SELF, &ru);
    st.counters["process_peak_rss_kB"] = double(ru.ru_maxrss);
}

// The engine path as the program runs it: a console, the voice package behind kind 3.
bool openEngine() {
    // Started once for the process: first the console, then the settings reader, so that
    // engineStart finds the voice folder. Later calls return the first result.
    static bool ok = [] {
        TlCrt::openConsole();
        tlgamaro::setSettingsReader(setting);
        return tlsapi::engineStart(0, 0, 0, 3, "");
    }();
    return ok;
}

void BM_TextToFirstSample(benchmark::State& st) {
    if (!openEngine()) return st.SkipWithError("the voice package did not start");
    for (auto _ : st) {
        // Closes the device if it sits idle from the previous repetition, so this repetition opens
        // it anew.
        platform::waveout_testing::closeIdleDevice();
        std::atomic<bool> done{false};
        // Times are kept as tick counts in atomics so that the watcher thread and this one share
        // them; 0 means no sample yet.
        std::atomic<int64_t> firstAt{0};
        const int64_t handed = Clock::now().time_since_epoch().count();
        // The device's own thread takes the samples; watch for the first it takes.
        std::thread watch([&] {
            // Polls every 100 µs until the device reports played bytes or the main loop sets done.
            while (!done && firstAt == 0) {
                if (platform::waveout_testing::bytesPlayed() > 0)
                    firstAt = Clock::now().time_since_epoch().count();
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        // Pumping keeps the engine going. The wait ends at the first sample, or when the engine
        // goes idle without one.
        tlsapi::engineSpeak(kText);
        while (firstAt == 0 && tlsapi::engineBusy(false)) TlCrt::waitMessage();
        done = true;
        watch.join();
        // Speech is stopped and the engine waited idle, so the next repetition starts from
        // silence.
        tlsapi::engineStop();
        while (tlsapi::engineBusy(false)) TlCrt::waitMessage();
        if (firstAt == 0) return st.SkipWithError("nothing reached the device");
        st.SetIterationTime(
            std::chrono::duration<double>(Clock::duration(firstAt - handed)).count());
    }
}

// A typed 'x' sent as text input to the console window, the way a user's key arrives.
void pushKey(uint32_t windowId) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = windowId;
    text.text.text[0] = 'x';
    SDL_PushEvent(&text);
}

void BM_KeyToSilence(benchmark::State& st) {
    if (!openEngine()) return st.SkipWithError("the voice package did not start");
    const uint32_t windowId = platform::sdlWindowId(TlCrt::consoleWindow);
    // With a fixed seed the key delays, 60 to 299 ms after speech starts, repeat from run to run.
    std::mt19937 random(12345);
    double chunkMs = 0;
    for (auto _ : st) {
        tlsapi::engineSpeak(kText);
        // One device chunk in ms at 16 kHz: for example, 1024 frames would give 64 ms.
        chunkMs = 1000.0 * platform::waveout_testing::chunkFrames() / 16000;
        const int keyAfterMs = 60 + int(random() % 240);
        std::atomic<int64_t> keyAt{0};
        std::thread presser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(keyAfterMs));
            keyAt = Clock::now().time_since_epoch().count();
            pushKey(windowId);
        });
        while (tlwin::speechBusy()) TlCrt::waitMessage();
        presser.join();
        // The time measured runs from the key push to the moment speech is no longer busy; the
        // keys left queued are read off before the next repetition.
        const int64_t stopped = Clock::now().time_since_epoch().count();
        st.SetIterationTime(
            std::chrono::duration<double>(Clock::duration(stopped - keyAt)).count());
        // Bytes written but not yet played would still sound after speech reported itself stopped.
        if (platform::waveout_testing::bytesWritten() > platform::waveout_testing::bytesPlayed())
            st.SkipWithError("sound still queued");
        while (TlCrt::keyPressed()) TlCrt::readKey();
    }
    st.counters["chunk_ms"] = chunkMs;
}

// Throughput runs last at least 2 s each.
BENCHMARK(BM_RendererSpeed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WholeVoice)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EspeakNg)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The memory figure is taken once.
BENCHMARK(BM_LoadedVoiceMemory)->Iterations(1);
// Latency runs take one measurement per repetition, 15 repetitions, and report only the
// aggregates.
BENCHMARK(BM_TextToFirstSample)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_KeyToSilence)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // The video drivers are set only when the caller has none. The disk audio driver and its
    // per-process file are forced.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE",
           ("/tmp/sonateca-bench-voice-" + std::to_string(getpid()) + ".raw").c_str(), 1);
    // The driver's own pace: after each chunk it sleeps the chunk's length, as a device plays it.
    unsetenv("SDL_DISKAUDIODELAY");
    int rc = bench::runBenchmarks(argc, argv);
    // The sound file is removed once the benchmarks are over.
    unlink(getenv("SDL_DISKAUDIOFILE"));
    return rc;
}
