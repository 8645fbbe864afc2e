// Reading regras.rgr into 64 buckets keyed by the first character of a rule's match.
#include <sstream>

#include "platform/files/files.h"
#include "synth/tlinter_internal.h"

namespace tlinter {

namespace {

// A rules file is some kilobytes; one this large is not a rules file, and no more is read.
constexpr size_t kMostRulesBytes = size_t{16} << 20;

constexpr std::size_t contextLimit = 5;
constexpr std::size_t outputLimit = 11;

// Takes the text from `from` up to `stop` (or the end), cut to `limit`.
// Returns the position after `stop`, or npos when the line has no `stop`.
std::size_t takeField(const std::string& line, std::size_t from, const char* stops,
                      std::size_t limit, std::string& field) {
    field.clear();
    if (from == std::string::npos || from > line.size()) return std::string::npos;
    std::size_t end = line.find_first_of(stops, from);
    std::size_t stopAt = end == std::string::npos ? line.size() : end;
    field = line.substr(from, std::min(stopAt - from, limit));
    return end == std::string::npos ? std::string::npos : end + 1;
}

regra parseRule(const std::string& line) {
    regra r;
    std::size_t next = takeField(line, 0, "(", contextLimit, r.antes);
    next = takeField(line, next, ")", contextLimit, r.foco);
    next = takeField(line, next, "=", contextLimit, r.depois);
    takeField(line, next, "|", outputLimit, r.fonemas);
    return r;
}

void addRule(const regra& parsed) {
    if (parsed.foco.empty()) return;
    const int first = static_cast<unsigned char>(parsed.foco[0]);
    if (first < bucketBase || first >= bucketBase + bucketCount) return;
    State& st = state();
    regra* r = &st.pool.emplace_back(parsed);
    // The first rule of a bucket starts it; any later rule follows the rule read
    // just before, whichever bucket that was: each letter's rules must stand together.
    regra*& head = st.buckets[first - bucketBase];
    if (!head)
        head = r;
    else
        st.lastRule->proxima = r;
    st.lastRule = r;
}

}  // namespace

bool loadRules(const std::string& fileName) {
    resetTranslator();
    std::string bytes;
    if (!platform::files::readRegularFile(fileName, kMostRulesBytes, bytes)) return false;
    std::istringstream in(std::move(bytes));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        addRule(parseRule(line));
    }
    return true;
}

void freeRules() {
    State& st = state();
    st.buckets.fill(nullptr);
    st.lastRule = nullptr;
    st.pool.clear();
}

}  // namespace tlinter
