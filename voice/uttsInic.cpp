/*
 * Builds the letter-rule table from the rules file. Each rule is parsed into four fields and
 * stored in a deque that owns it. It is then appended to a chain chosen by its first letter,
 * through heads and tails arrays indexed by that letter's code minus 32. loadVoiceRules resets the
 * chains but not the pool, so earlier rules stay owned until freeVoiceRules clears it.
 */
#include "voice/uttsInic.h"

#include <array>
#include <cstdio>
#include <deque>

#include "voice/uttsExcessoes.h"
#include "voice/uttsText.h"

namespace uttsInic {

namespace {

constexpr int firstCode = 32;

struct State {
    // One slot for each character code from 32 to 255, 224 in all.
    std::array<regraVoz*, 256 - firstCode> heads{};
    std::array<regraVoz*, 256 - firstCode> tails{};
    std::deque<regraVoz> pool;  // owns every rule read
    std::string warnings;
};

State& state() {
    static State s;
    return s;
}

// Cuts the text up to `stop` (or the rest) out of `line` from `from`; `from` moves past `stop`.
std::string field(const std::string& line, std::size_t& from, char stop, std::size_t limit) {
    if (from > line.size()) return "";
    std::size_t end = line.find(stop, from);
    std::string f = line.substr(from, end == std::string::npos ? std::string::npos : end - from);
    // Without the stop character, from moves one past the end, which makes every later field
    // empty.
    from = end == std::string::npos ? line.size() + 1 : end + 1;
    if (f.size() > limit) f.resize(limit);
    return f;
}

}  // namespace

regraVoz parseRuleLine(const std::string& line) {
    regraVoz r;
    std::size_t from = 0;
    // "#(A)B=a&b|x" gives antes "#", foco "A", depois "B" and fonemas "a&b"; the text after "|" is
    // not read. With "A(B)C", depois takes "C" and fonemas is empty.
    r.antes = field(line, from, '(', 5);
    r.foco = field(line, from, ')', 5);
    r.depois = field(line, from, '=', 5);
    r.fonemas = field(line, from, '|', 20);
    return r;
}

bool loadVoiceRules(const std::string& fileName) {
    State& st = state();
    st.heads.fill(nullptr);
    st.tails.fill(nullptr);
    st.warnings.clear();
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) return false;
    std::string line;
    for (int n = 1; uttsText::readLine(f, line); ++n) {
        if (!line.empty() && line[0] == ';') continue;
        // Lines holding only blanks are skipped like empty ones.
        if (uttsText::trim(line).empty()) continue;
        regraVoz r = parseRuleLine(line);
        // A rule with no letters, or one starting with a code below 32, has no chain slot and is
        // refused.
        if (r.foco.empty() || static_cast<unsigned char>(r.foco[0]) < firstCode) {
            const std::string w =
                fileName + ":" + std::to_string(n) + ": regra sem letras: " + line;
            std::fprintf(stderr, "%s\n", w.c_str());
            st.warnings += w + "\n";
            continue;
        }
        // Adding to a deque's end does not move its elements, so the proxima pointers to earlier
        // rules stay valid.
        regraVoz* rule = &st.pool.emplace_back(r);
        const int c = static_cast<unsigned char>(r.foco[0]) - firstCode;
        (st.tails[c] ? st.tails[c]->proxima : st.heads[c]) = rule;
        st.tails[c] = rule;
    }
    std::fclose(f);
    return true;
}

void freeVoiceRules() {
    State& st = state();
    st.heads.fill(nullptr);
    st.tails.fill(nullptr);
    st.pool.clear();
}

const regraVoz* ruleChain(char first) {
    const int c = static_cast<unsigned char>(first);
    return c < firstCode ? nullptr : state().heads[c - firstCode];
}

const std::string& rulesFileWarnings() {
    return state().warnings;
}

bool loadLanguageData(const std::string& rulesFile, const std::string& exceptionsFile) {
    uttsExcessoes::clearVoiceExceptions();
    // Because of &&, the exceptions are read only when the rules loaded.
    return loadVoiceRules(rulesFile) && uttsExcessoes::loadVoiceExceptions(exceptionsFile);
}

}  // namespace uttsInic
