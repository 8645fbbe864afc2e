// Wildcard patterns and generated 8.3 names.
#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/files/files_internal.h"

namespace platform::files::detail {
namespace {

unsigned char up(char c) {
    return upperCase(static_cast<unsigned char>(c));
}

bool matchFrom(const std::string& p, const std::string& n) {
    size_t pi = 0, ni = 0, star = std::string::npos, resume = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && up(p[pi]) == up(n[ni])))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            resume = ni;
        } else if (star != std::string::npos) {
            pi = star + 1;
            ni = ++resume;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

// Characters an 8.3 name may hold (after upper-casing); letters of the code page included.
bool shortNameChar(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos)
        return true;
    if (c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F) return true;
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

bool validPart(const std::string& s, size_t most, bool mayBeEmpty) {
    if (s.size() > most || (s.empty() && !mayBeEmpty)) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return shortNameChar(up(c)); });
}

// A name that already is an 8.3 name keeps its own form, upper-cased.
bool isShortName(const std::string& name) {
    size_t dot = name.find('.');
    if (dot == std::string::npos) return validPart(name, 8, false);
    if (name.find('.', dot + 1) != std::string::npos) return false;
    return validPart(name.substr(0, dot), 8, false) && validPart(name.substr(dot + 1), 3, true);
}

std::string cleanPart(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '.') continue;
        unsigned char u = up(c);
        out += shortNameChar(u) ? static_cast<char>(u) : '_';
    }
    return out;
}

// Numbers names in one pass: a family of candidates (the same stem and extension, numbers of the
// same width) remembers the first number not yet tried, so no number is tried twice and each
// name costs about its own length, however many names share their first letters.
class Numbering {
  public:
    explicit Numbering(std::unordered_set<std::string>& taken) : taken_(taken) {}

    // The first of NAME~1, NAME~2 ... (stem cut to leave room for the number) not taken.
    std::string next(const std::string& name) {
        size_t dot = name.rfind('.');
        bool hasExt = dot != std::string::npos && dot > 0;
        std::string base = cleanPart(hasExt ? name.substr(0, dot) : name);
        std::string ext = hasExt ? cleanPart(name.substr(dot + 1)).substr(0, 3) : "";
        if (base.empty()) base = "_";
        std::string tail = ext.empty() ? "" : "." + ext;
        for (int digits = 1, first = 1; digits <= 7; ++digits, first *= 10) {
            std::string stem = base.substr(0, 8 - 1 - digits) + "~";
            int& n = nextTry_[stem + tail + "/" + std::to_string(digits)];
            for (n = std::max(n, first); n < first * 10; ++n) {
                std::string s = stem + std::to_string(n) + tail;
                if (taken_.insert(s).second) {
                    ++n;
                    return s;
                }
            }
        }
        return "~";  // ten million names of one stem: no folder holds that many
    }

  private:
    std::unordered_set<std::string>& taken_;
    std::unordered_map<std::string, int> nextTry_;
};

}  // namespace

bool wildcardMatch(const std::string& pattern, const std::string& name) {
    if (matchFrom(pattern, name)) return true;
    return name.find('.') == std::string::npos && matchFrom(pattern, name + ".");
}

std::vector<std::string> shortNames(const std::vector<std::string>& names) {
    std::vector<std::string> result(names.size());
    std::unordered_set<std::string> taken;
    Numbering numbering(taken);
    std::vector<size_t> rest;
    // Names that are 8.3 already keep it; the others are numbered in name order, so that a
    // file's short name does not change from one listing to the next.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == "." || names[i] == "..")
            result[i] = names[i];
        else if (isShortName(names[i]) && taken.insert(upperCase(names[i])).second)
            result[i] = upperCase(names[i]);
        else
            rest.push_back(i);
    }
    std::sort(rest.begin(), rest.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
    for (size_t i : rest) result[i] = numbering.next(names[i]);
    return result;
}

}  // namespace detail

namespace platform::files {

bool matchesPattern(const std::string& namePattern, const std::string& name) {
    return detail::wildcardMatch(namePattern, name);
}

}  // namespace platform::files
