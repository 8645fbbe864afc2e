// What every benchmark program shares: the console binds std::cout to its window when the
// program's units load, so the report would land in a window nobody reads. runBenchmarks points
// std::cout at the process's standard output for the run and gives it back afterwards.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <streambuf>

namespace bench {

// Writes through C's stdout, so the report follows fd 1 wherever it goes (terminal, pipe, file)
// and mixes in order with anything printed by printf.
class StdoutBuf final : public std::streambuf {
  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(traits_type::to_char_type(c), stdout) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), stdout));
    }
    int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }
};

// The X key pressed on the window, pushed as the system delivers it (from any thread).
inline void pushKeyFrom(uint32_t windowId) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.windowID = windowId;
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = SDL_SCANCODE_X;
    down.key.keysym.sym = SDLK_x;
    SDL_PushEvent(&down);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = windowId;
    text.text.text[0] = 'x';
    SDL_PushEvent(&text);
}

inline int runBenchmarks(int argc, char** argv) {
    static StdoutBuf terminal;
    std::streambuf* console = std::cout.rdbuf(&terminal);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        std::cout.rdbuf(console);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::cout.flush();
    std::cout.rdbuf(console);
    return 0;
}

}  // namespace bench
