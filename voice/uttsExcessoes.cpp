/*
 * Holds the exception dictionary in one static table of word and alias pairs. loadVoiceExceptions
 * fills it from a file of "word=alias" lines, and the table is sorted once after loading.
 * lookupVoiceException finds words in it by binary search. Entries sit at indexes 1 to count, the
 * range the sort and the search both use. Clearing only resets count.
 */
#include "voice/uttsExcessoes.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "voice/uttsText.h"

namespace uttsExcessoes {

namespace {

constexpr std::size_t lineLimit = 255;

struct State {
    // Entries 1..count; entry 0 is unused.
    std::vector<palavra_alias> table = std::vector<palavra_alias>(maxVoiceExceptions + 1);
    int count = 0;
};

State& state() {
    static State s;
    return s;
}

void split(std::string line, palavra_alias& entry) {
    // The appended "|=|" guarantees an "=" and a later "|", so both finds succeed: "ABC=XYZ|note"
    // gives word "ABC" and alias "XYZ".
    line += "|=|";
    const std::size_t eq = line.find('=');
    entry.palavra = line.substr(0, eq);
    const std::size_t bar = line.find('|', eq + 1);
    entry.alias = line.substr(eq + 1, bar - eq - 1);
}

void quickSort(std::vector<palavra_alias>& t, int lo, int hi) {
    // Partitions around the middle entry's word, which is copied because the swaps move the
    // entries it came from.
    const std::string pivot = t[(lo + hi) / 2].palavra;
    int i = lo, j = hi;
    do {
        while (t[i].palavra.compare(pivot) < 0) ++i;
        while (pivot.compare(t[j].palavra) < 0) --j;
        if (i <= j) std::swap(t[i++], t[j--]);
    } while (i <= j);
    if (lo < j) quickSort(t, lo, j);
    if (i < hi) quickSort(t, i, hi);
}

const palavra_alias* find(const std::string& w) {
    const State& st = state();
    // Only the sorted range 1..count is searched; with count 0, lo 1 is above hi 0 and nothing is
    // found.
    int lo = 1, hi = st.count;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int cmp = w.compare(st.table[mid].palavra);
        if (cmp == 0) return &st.table[mid];
        if (cmp > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

}  // namespace

bool loadVoiceExceptions(const std::string& fileName) {
    State& st = state();
    // The count is reset before opening, so a file that cannot be opened leaves the table empty.
    st.count = 0;
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) return false;
    std::string line;
    while (st.count < maxVoiceExceptions && uttsText::readLine(f, line)) {
        // Lines are cut to 255 characters before upper-casing, and reading stops after 15,000
        // entries.
        if (line.size() > lineLimit) line.resize(lineLimit);
        line = uttsText::upper(line);
        if (line.empty()) continue;
        split(line, st.table[++st.count]);
    }
    std::fclose(f);
    // When a word appears twice, the binary search may return either entry.
    if (st.count > 1) quickSort(st.table, 1, st.count);
    return true;
}

void lookupVoiceException(std::string& word) {
    std::string w = word, suffix;
    while (true) {
        // Final S and M letters are peeled one at a time into suffix until a shorter word is
        // found. "CASAS" with only "CASA" in the table gives CASA's alias plus "S". With no match,
        // w + suffix rebuilds the original word.
        if (const palavra_alias* e = find(w)) {
            w = e->alias;
            break;
        }
        if (w.empty() || (w.back() != 'S' && w.back() != 'M')) break;
        suffix.insert(suffix.begin(), w.back());
        w.pop_back();
        if (w.empty()) break;
    }
    word = w + suffix;
}

void clearVoiceExceptions() {
    state().count = 0;
}

int voiceExceptionCount() {
    return state().count;
}

}  // namespace uttsExcessoes
