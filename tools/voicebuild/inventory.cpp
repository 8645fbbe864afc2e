/*
 * Reads the phoneme inventory into Symbols and derives from them the diphone units the synthesizer
 * looks up. readInventory takes its kind from the most recent '#' header line and its espeak names
 * from the fourth column. unitsOf then keeps pointers into that Symbol vector, so the vector must
 * outlive the units and must not grow while they are in use.
 */
#include "inventory.h"

#include <fstream>
#include <regex>

namespace voicebuild {

// Everything before the first '^' or '~', so "e~" gives "e".
std::string Symbol::base() const {
    size_t m = name.find_first_of("^~");
    return m == std::string::npos ? name : name.substr(0, m);
}

// A name holding both marks reports "CIRC", since '^' is tested first.
std::string Symbol::mark() const {
    if (name.find('^') != std::string::npos) return "CIRC";
    if (name.find('~') != std::string::npos) return "TIL";
    return "";
}

namespace {

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// Splitting with -1 yields the pieces between blank runs; a leading blank leaves an empty first
// piece, hence the empty test.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::regex blank("\\s+");
    for (std::sregex_token_iterator i(s.begin(), s.end(), blank, -1), e; i != e; ++i)
        if (!i->str().empty()) out.push_back(*i);
    return out;
}

Kind kindOf(const std::string& section, const std::string& name) {
    // "semivowel" contains "vowel", so it must be tested first; outside both sections only "w" and
    // "y" count as semivowels.
    if (section.find("semivowel") != std::string::npos) return Kind::Semivowel;
    if (section.find("vowel") != std::string::npos) return Kind::Vowel;
    return name == "w" || name == "y" ? Kind::Semivowel : Kind::Consonant;
}

}  // namespace

// Appends to out without clearing it; line numbers in errors count blank and header lines too.
bool readInventory(const std::string& path, std::vector<Symbol>& out, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line, section;
    std::regex columns("\\s{2,}");
    for (int n = 1; std::getline(f, line); ++n) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            section = line;
            continue;
        }
        std::vector<std::string> col;
        for (std::sregex_token_iterator i(line.begin(), line.end(), columns, -1), e; i != e; ++i)
            col.push_back(*i);
        if (col.size() < 4) {
            error = path + ":" + std::to_string(n) + ": expected symbol, IPA, example, espeak";
            return false;
        }
        Symbol s;
        s.name = col[0];
        s.kind = kindOf(section, s.name);
        // Only the text before any '(' in the espeak column is split into names.
        s.espeak = words(col[3].substr(0, col[3].find('(')));
        out.push_back(s);
    }
    return true;
}

std::vector<Unit> unitsOf(const std::vector<Symbol>& symbols) {
    std::vector<const Symbol*> vowels, semis, consonants;
    const Symbol *k = nullptr, *g = nullptr, *w = nullptr, *n = nullptr;
    for (const Symbol& s : symbols) {
        if (s.kind == Kind::Vowel) vowels.push_back(&s);
        if (s.kind == Kind::Semivowel) semis.push_back(&s);
        if (s.kind == Kind::Consonant) consonants.push_back(&s);
        if (s.name == "k") k = &s;
        if (s.name == "g") g = &s;
        if (s.name == "w") w = &s;
        if (s.name == "n") n = &s;
    }
    std::vector<Unit> units;
    // Names are "$", the upper-cased bases, then the vowel's mark; "tch" before "a^" gives
    // "$TCHACIRC", nine characters, so that unit is dropped.
    auto add = [&](std::vector<const Symbol*> syms, const std::string& mark) {
        std::string name = "$";
        for (const Symbol* s : syms) name += upper(s->base());
        name += mark;
        if (name.size() <= 8) units.push_back({name, syms});
    };
    for (const Symbol* c : consonants) add({c}, "");
    for (const Symbol* s : semis) add({s}, "");
    for (const Symbol* v : vowels) {
        add({v}, v->mark());
        for (const Symbol* c : consonants) add({c, v}, v->mark());
        // The $CWV units exist only when "w" and that onset are both in the inventory.
        for (const Symbol* onset : {k, g})
            if (onset && w) add({onset, w, v}, v->mark());
        for (const Symbol* s : semis) add({v, s}, v->mark());
    }
    // The nasal murmur put after a closed vowel when a nasal one is missing.
    if (n) units.push_back({"$NN", {n}});
    return units;
}

}  // namespace voicebuild
