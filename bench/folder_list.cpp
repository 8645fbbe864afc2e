// How long the spoken file list takes to have a folder ready: reading the folder once for its
// files and its folders (names and file data from the disk, through the platform's file search),
// keeping the entries and sorting them as the list shows them; and, apart, the first 8.3 name
// asked for (the Left key), which the open does not make. The folder holds names that share
// their first letters, as music folders do: "Musica do disco 000001.mp3" ... The folder is read
// from the page cache after the first run; drawing and speaking the list are not included (the
// real program is timed by bench/feel/run.py).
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
        tlarq::FilesAndFolders found = tlarq::listFilesAndFolders(dir + "/");
        tlarq::sortFiles(found.files);
        tlarq::sortFiles(found.folders);
        benchmark::DoNotOptimize(found);
        if (static_cast<int>(found.files.size()) != count)
            st.SkipWithError("not every name was listed");
    }
    fs::remove_all(dir);
    st.counters["names"] = count;
}
BENCHMARK(OpenFileList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Left on the first name: the 8.3 names of the whole folder are made then.
void FirstShortName(benchmark::State& st) {
    const int count = static_cast<int>(st.range(0));
    const std::string dir = makeFolder(count);
    for (auto _ : st) {
        st.PauseTiming();
        tlarq::FileList list = tlarq::listFiles(dir + "/", platform::files::faArchive);
        st.ResumeTiming();
        std::string shortName =
            platform::files::alternateFileName(list.front()->searchRec.findData);
        benchmark::DoNotOptimize(shortName);
    }
    fs::remove_all(dir);
    st.counters["names"] = count;
}
BENCHMARK(FirstShortName)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
