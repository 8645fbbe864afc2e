// How long the spoken file list takes to have a folder ready: reading the folder (names and
// file data from the disk, through the platform's file search), keeping the entries, sorting them
// as the list shows them, and the first 8.3 name asked for (the Left key). The folder holds
// names that share their first letters, as music folders do: "Musica do disco 000001.mp3" ...
// The folder is read from the page cache after the first run; drawing and speaking the list are
// not included.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "platform/files/files.h"
#include "speech/tlarq.h"

namespace fs = std::filesystem;

namespace {

std::string makeFolder(int count) {
    char pattern[] = "/tmp/sonateca-bench-list-XXXXXX";
    std::string dir = mkdtemp(pattern);
    char name[64];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(name, sizeof name, "/Musica do disco %06d.mp3", i);
        std::ofstream(dir + name);
    }
    return dir;
}

void OpenFileList(benchmark::State& st) {
    const int count = static_cast<int>(st.range(0));
    const std::string dir = makeFolder(count);
    for (auto _ : st) {
        tlarq::FileList list = tlarq::listFiles(dir + "/", platform::files::faArchive);
        tlarq::sortFiles(list);
        std::string shortName =
            platform::files::alternateFileName(list.front()->searchRec.findData);
        benchmark::DoNotOptimize(shortName);
        if (static_cast<int>(list.size()) != count) st.SkipWithError("not every name was listed");
    }
    fs::remove_all(dir);
    st.counters["names"] = count;
}
BENCHMARK(OpenFileList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
