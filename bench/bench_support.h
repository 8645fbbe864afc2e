// What every benchmark program shares: the console binds std::cout to its window when the
// program's units load, so the report would land in a window nobody reads. runBenchmarks points
// std::cout at the process's standard output for the run and gives it back afterwards.
#pragma once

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
