// Loading the prosody file and the diphone list.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/window/codepage.h"
#include "platform/window/window.h"
#include "voice/uttsProsodia_state.h"
#include "voice/uttsText.h"

namespace uttsProsodia {

namespace {

using uttsText::cp;
using uttsText::trim;

struct File {
    std::FILE* f = nullptr;
    // f stays null when the file cannot be opened, and the callers test it. The destructor closes
    // the file on every return path.
    explicit File(const std::string& name) : f(std::fopen(name.c_str(), "rb")) {}
    ~File() {
        if (f) std::fclose(f);
    }
};

// A whole decimal integer, blanks around it allowed.
bool integer(const std::string& text, int& out) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (*end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// Moves the file to the line after the section's header; false when the file has none.
bool findSection(File& file, const std::string& header) {
    // Rewinds first, so each section is found wherever it lies in the file. The header must match
    // the trimmed line exactly, case included.
    std::rewind(file.f);
    std::string line;
    while (uttsText::readLine(file.f, line))
        if (trim(line) == header) return true;
    return false;
}

// The section's next line that counts; false at its end.
bool sectionLine(File& file, std::string& line) {
    while (uttsText::readLine(file.f, line)) {
        // Only a '[' in the first column ends the section. Blank lines and lines starting with '*'
        // or ';' after trimming are skipped.
        if (!line.empty() && line[0] == '[') return false;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '*' || t[0] == ';') continue;
        return true;
    }
    return false;
}

bool fail(const std::string& message) {
    showMessage(message);
    return false;
}

// A line without '=' aborts the whole load. A bad number only shows the message and uses 100 ms.
// Names are cut to two characters. phonemeDuration takes the first entry with a name, so a later
// duplicate is never used.
bool readDurations(File& file, State& st) {
    if (!findSection(file, cp("[DURAÇÃO]")))
        return fail(cp("Duração dos difones errada ou ausente"));
    std::string line;
    while (sectionLine(file, line)) {
        const std::size_t eq = line.find('=');
        const std::string bad = cp("Configuração da prosódia: fonema errado: ") + line;
        if (eq == std::string::npos) return fail(bad);
        std::string name = trim(line.substr(0, eq));
        if (name.size() > 2) name.resize(2);
        int ms = 100;
        if (!integer(line.substr(eq + 1), ms)) {
            showMessage(bad);
            ms = 100;
        }
        st.durations.emplace_back(name, ms);
    }
    return true;
}

// Words and codes are stored in upper case, with codes cut to two characters. Sorting after the
// load is needed because lookupKeyWord searches by halves.
bool readKeyWords(File& file, State& st) {
    if (!findSection(file, "[CHAVES]")) return fail(cp("Prosódia: palavras chaves ausentes"));
    std::string line;
    while (sectionLine(file, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            return fail(cp("Configuração da prosódia: chave errada: ") + line);
        TChave k{uttsText::upper(trim(line.substr(0, eq))),
                 uttsText::upper(trim(line.substr(eq + 1)))};
        if (k.codigo.size() > 2) k.codigo.resize(2);
        st.keyWords.push_back(k);
    }
    sortKeyWords();
    return true;
}

// HERTZ= and TABHERTZ= lines; false when their numbers are wrong.
bool readPitch(const std::string& line, State& st) {
    // "TABHERTZ=" does not start with "HERTZ=", so the two prefixes never clash.
    if (line.rfind("HERTZ=", 0) == 0) return integer(line.substr(6), st.basePitch);
    std::array<int, 10> levels{};
    std::size_t from = 9;
    // Reads ten comma-separated integers starting at index 9, the length of "TABHERTZ=". Items
    // after the tenth are ignored. With fewer than ten, from passes the line's size and the read
    // fails. The levels are copied only after all ten are read, so a failure leaves the old table.
    for (int i = 0; i < 10; ++i) {
        if (from > line.size()) return false;
        const std::size_t comma = line.find(',', from);
        const std::string item =
            line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (!integer(item, levels[i])) return false;
        from = comma == std::string::npos ? line.size() + 1 : comma + 1;
    }
    st.pitchLevels = levels;
    return true;
}

std::string cut3(std::string s) {
    s = trim(s);
    if (s.size() > 3) s.resize(3);
    return s;
}

// The whole line is upper-cased. Keys "prev|cur|next" are trimmed and cut to three characters
// each, and a missing part stays empty, which matches any code. For example, "PR|XX=?31" gives
// anterior "PR", atual "XX", any seguinte, and pattern "?31". File order is kept, and patternFor
// takes the first match.
bool readPatterns(File& file, State& st) {
    if (!findSection(file, cp("[PROSÓDIA]"))) return fail(cp("Prosódia: especificações ausentes"));
    std::string line;
    const std::string bad = cp("Configuração da prosódia: chave errada: ");
    while (sectionLine(file, line)) {
        line = uttsText::upper(line);
        if (line.rfind("HERTZ=", 0) == 0 || line.rfind("TABHERTZ=", 0) == 0) {
            if (!readPitch(line, st)) return fail(bad + line);
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return fail(bad + line);
        const std::string keys = trim(line.substr(0, eq));
        const std::size_t bar1 = keys.find('|');
        const std::size_t bar2 = bar1 == std::string::npos ? bar1 : keys.find('|', bar1 + 1);
        TProsodia p;
        p.anterior = cut3(keys.substr(0, bar1));
        if (bar1 != std::string::npos)
            p.atual =
                cut3(keys.substr(bar1 + 1, bar2 == std::string::npos ? bar2 : bar2 - bar1 - 1));
        if (bar2 != std::string::npos) p.seguinte = cut3(keys.substr(bar2 + 1));
        p.padrao = trim(line.substr(eq + 1));
        st.patterns.push_back(p);
    }
    return true;
}

bool nameChar(char c) {
    return c == '2' || c == '@' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Takes two names made of letters, '2', '@' and '_', skipping what lies between, and joins them in
// lower case. For example, "a r2 120" gives "a-r2".
std::string diphoneOf(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && nameChar(line[i])) ++i;
    const std::string first = line.substr(0, i);
    while (i < line.size() && !nameChar(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && nameChar(line[i])) ++i;
    return uttsText::lower(first + "-" + line.substr(start, i - start));
}

}  // namespace

// A function-local static, created on first use and shared by every file of the prosody unit.
State& state() {
    static State s;
    return s;
}

// A hook replaces both outputs. Standard error gets the text converted from Windows-1252 to UTF-8,
// and the message box gets it unchanged.
void showMessage(const std::string& text) {
    if (state().hook) {
        state().hook(text);
        return;
    }
    std::fprintf(stderr, "%s\n", platform::cp1252ToUtf8(text).c_str());
    platform::messageBox("Sonateca", text);
}

void setMessageHook(MessageHook hook) {
    state().hook = hook;
}

// Clears the tables and the base pitch, but not the pitch levels. The sections load in order and
// stop at the first failure, which leaves the tables already read filled.
bool loadProsody(const std::string& fileName) {
    State& st = state();
    st.durations.clear();
    st.keyWords.clear();
    st.patterns.clear();
    st.basePitch = 230;
    File file(fileName);
    if (!file.f) return fail(cp("Configuração da prosódia não foi achada"));
    return readDurations(file, st) && readKeyWords(file, st) && readPatterns(file, st);
}

// An exchange sort using the same byte comparison as lookupKeyWord, which its search by halves
// needs. The cost grows with the square of the number of key words.
void sortKeyWords() {
    auto& k = state().keyWords;
    for (std::size_t i = 0; i + 1 < k.size(); ++i)
        for (std::size_t j = i + 1; j < k.size(); ++j)
            if (k[i].palavra.compare(k[j].palavra) > 0) std::swap(k[i], k[j]);
}

// Lines starting with '!', '*' or ';' are skipped. A read error empties the list and returns
// false. The list is sorted so that hasDiphone can use binary_search.
bool loadDiphoneList(const std::string& fileName) {
    State& st = state();
    st.diphones.clear();
    File file(fileName);
    if (!file.f) return false;
    std::string line;
    while (uttsText::readLine(file.f, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '!' || line[0] == '*' || line[0] == ';') continue;
        st.diphones.push_back(diphoneOf(line));
    }
    if (std::ferror(file.f)) {
        st.diphones.clear();
        return false;
    }
    std::sort(st.diphones.begin(), st.diphones.end());
    return true;
}

void freeDiphoneList() {
    state().diphones.clear();
}

// The pair is lowered to match the stored entries, so any case is found.
bool hasDiphone(const std::string& pair) {
    const auto& d = state().diphones;
    return std::binary_search(d.begin(), d.end(), uttsText::lower(pair));
}

int phonemeDuration(const std::string& name) {
    for (const auto& [phoneme, ms] : state().durations)
        if (phoneme == name) return ms;
    // An unknown phoneme lasts 100 ms.
    return 100;
}

// Searches the sorted table by halves after upper-casing the word. It returns the empty string
// when the word is not found.
std::string lookupKeyWord(const std::string& word) {
    const auto& k = state().keyWords;
    const std::string w = uttsText::upper(word);
    int lo = 0, hi = static_cast<int>(k.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int cmp = w.compare(k[mid].palavra);
        if (cmp == 0) return k[mid].codigo;
        if (cmp > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return "";
}

int basePitch() {
    return state().basePitch;
}
int pitchLevel(int digit) {
    // Digits outside 0..9 give level 0, which target treats as no pitch point.
    return digit >= 0 && digit <= 9 ? state().pitchLevels[digit] : 0;
}
int keyWordCount() {
    return static_cast<int>(state().keyWords.size());
}
int patternCount() {
    return static_cast<int>(state().patterns.size());
}
int durationCount() {
    return static_cast<int>(state().durations.size());
}

}  // namespace uttsProsodia
