// The exception dictionary: words the rules would get wrong, each with a
// spelling (alias) that the rules read correctly.
#include <sstream>
#include <utility>

#include "platform/files/files.h"
#include "synth/tlinter_internal.h"

namespace tlinter {

namespace {

// The table holds 15,000 entries of short lines; no more of the file than that is read.
constexpr size_t kMostExceptionBytes = size_t{16} << 20;

constexpr std::size_t lineLimit = 255;

void parseEntry(const std::string& line, palavra_alias& entry) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
        // No alias: the word keeps a "|" at its end, so it never matches.
        entry.palavra = line + '|';
        entry.alias.clear();
        return;
    }
    entry.palavra = line.substr(0, eq);
    const std::size_t bar = line.find('|', eq + 1);
    entry.alias = line.substr(eq + 1, bar == std::string::npos ? std::string::npos : bar - eq - 1);
}

bool below(const std::string& a, const std::string& b) {
    // std::string compares chars as unsigned bytes through char_traits.
    return a.compare(b) < 0;
}

void quickSort(std::vector<palavra_alias>& t, int lo, int hi) {
    const std::string pivot = t[(lo + hi) / 2].palavra;
    int i = lo, j = hi;
    do {
        while (below(t[i].palavra, pivot)) ++i;
        while (below(pivot, t[j].palavra)) --j;
        if (i <= j) {
            std::swap(t[i], t[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j) quickSort(t, lo, j);
    if (i < hi) quickSort(t, i, hi);
}

// Index of `w` in entries 1..count, or 0.
int find(const std::string& w) {
    const State& st = state();
    int lo = 1, hi = st.exceptionCount;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int cmp = w.compare(st.exceptions[mid].palavra);
        if (cmp == 0) return mid;
        if (cmp > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0;
}

}  // namespace

bool loadExceptions(const std::string& fileName) {
    State& st = state();
    st.exceptionCount = 0;
    st.exceptions.resize(1);
    std::string bytes;
    if (!platform::files::readRegularFile(fileName, kMostExceptionBytes, bytes)) return false;
    std::istringstream in(std::move(bytes));
    std::string line;
    while (st.exceptionCount < maxExceptions && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > lineLimit) line.resize(lineLimit);
        if (line.empty()) continue;
        parseEntry(line, st.exceptions.emplace_back());
        ++st.exceptionCount;
    }
    if (st.exceptionCount > 1) quickSort(st.exceptions, 1, st.exceptionCount);
    return true;
}

void lookupException() {
    std::string w = currentWord();
    std::string suffix;
    for (;;) {
        if (const int hit = find(w)) {
            w = state().exceptions[hit].alias;
            break;
        }
        if (w.empty() || (w.back() != 's' && w.back() != 'm')) break;
        suffix.insert(suffix.begin(), w.back());
        w.pop_back();
        if (w.empty()) break;
    }
    setWord(w + suffix);
}

}  // namespace tlinter
