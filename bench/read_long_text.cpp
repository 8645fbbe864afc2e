// The reading-aloud loop over a 10 MB text: how long its walk takes and how much memory it
// holds. The program has no command that reads a whole file aloud, so this runs the speech
// library in this process, started as the program starts it (built TELUVA.INI and voice data,
// headless window). There is no sound device: every sound is refused at once, and the pauses
// after punctuation are set to 0, so the figure is the loop and the speech calls' own work
// (letter-to-phoneme and diphone synthesis of every phrase included), not the hours the text
// takes to hear. A watchdog presses a key after 120 s,
// which ends the reading as a user's key would; the time is then "inf".
//
// Usage: bench_read_long_text [KB, default 10240]. Prints "text_ms <ms>", "text_mb_peak <MB>" and
// "text_ratio <peak growth / text size>".
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "console/tlcrt.h"
#include "platform/window/window.h"
#include "speech/tlwin.h"

namespace {

size_t textBytes = 10u << 20;
constexpr int kLimitSeconds = 120;

// kB of the process's VmRSS or VmHWM.
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// Windows-1252 prose with numbers, signs and pauses, as a long document has them.
std::string longText() {
    const std::string paragraph =
        "Cap\xEDtulo 12. No dia 3 de maio de 1998, \xE0s 14 horas, a fam\xEDlia chegou \xE0 casa "
        "nova; eram 7 pessoas (tr\xEAs adultos e quatro crian\xE7"
        "as) e um c\xE3o. O pre\xE7o: "
        "R$ 250.000,00 - pago em 36 parcelas. Veja www.exemplo.com.br para mais detalhes!\r\n";
    std::string text;
    text.reserve(textBytes);
    while (text.size() + paragraph.size() <= textBytes) text += paragraph;
    text.append(textBytes - text.size(), ' ');
    return text;
}

void pressKey() {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.windowID = platform::sdlWindowId(TlCrt::consoleWindow);
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    down.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&down);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && atoi(argv[1]) > 0) textBytes = static_cast<size_t>(atoi(argv[1])) << 10;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "none", 1);  // no such driver: no sound device
    const std::filesystem::path windows =
        std::filesystem::temp_directory_path() / ("sonateca-longtext-" + std::to_string(getpid()));
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(
        std::filesystem::path(SONATECA_BINARY_DIR) / "share/teluva/TELUVA.INI",
        windows / "TELUVA.INI", std::filesystem::copy_options::overwrite_existing);
    setenv("TELUVA_WINDIR", windows.c_str(), 1);

    TlCrt::screenRows = 12;
    TlCrt::openConsole();
    tlwin::startSpeech(0, tlwin::readIniSetting("SONATECA", "DIRSONATECA"));
    // The pauses after punctuation are waits on the clock, not work: left out.
    tlwin::periodPause = tlwin::commaPause = tlwin::colonPause = 0;
    const long before = statusKb("VmRSS:");
    std::string text = longText();

    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> stopped{false};
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!done.wait_for(lock, std::chrono::seconds(kLimitSeconds), [&] { return finished; })) {
            stopped = true;
            pressKey();
        }
    });
    const auto start = std::chrono::steady_clock::now();
    // Handed over, as a caller that read a file would: the text is then kept once, for the
    // reading and for the key that says it again (a caller keeping its own copy holds two).
    tlwin::speakText(std::move(text));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    {
        std::lock_guard<std::mutex> lock(m);
        finished = true;
    }
    done.notify_one();
    watchdog.join();

    const long peak = statusKb("VmHWM:");
    if (stopped)
        std::printf("text_ms inf\n");
    else
        std::printf("text_ms %.1f\n", ms);
    std::printf("text_mb_peak %.1f\n", peak / 1024.0);
    std::printf("text_ratio %.2f\n", (peak - before) * 1024.0 / static_cast<double>(textBytes));
    std::fflush(stdout);
    std::filesystem::remove_all(windows);
    // The console's own end would wait for the window; the figures are out.
    _exit(0);
}
