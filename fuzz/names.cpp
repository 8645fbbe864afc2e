// File names and patterns: Windows-1252 and UTF-8 conversions both ways, stand-in names for
// bytes that are not UTF-8, "*" and "?" patterns, and the 8.3 names of a folder's names.
#include <cstdlib>
#include <set>

#include "platform/files/files.h"
#include "platform/files/files_internal.h"
#include "platform/window/codepage.h"
#include "support.h"

namespace pf = platform::files;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto p = fuzz::parts(data, size, 2);
    const std::string& pattern = p[0];
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t i = 0; i <= p[1].size(); ++i) {
        if (i == p[1].size() || p[1][i] == '\n') {
            if (i > start) names.push_back(p[1].substr(start, i - start));
            start = i + 1;
        }
    }
    for (const std::string& n : names) {
        pf::detail::wildcardMatch(pattern, n);
        std::string exact;
        pf::detail::exactFromUtf8(n, exact);
        pf::detail::readableFromUtf8(n);
        pf::textToUtf8(pf::textFromUtf8(n));
        platform::cp1252ToUtf8(platform::utf8ToCp1252(n));
        pf::detail::sameNameNoCase(pattern, n);
    }
    std::vector<std::string> shortNames = pf::detail::shortNames(names);
    if (shortNames.size() != names.size()) std::abort();
    // A folder's names are all different, and so are their 8.3 names.
    bool distinct = std::set<std::string>(names.begin(), names.end()).size() == names.size();
    std::set<std::string> seen;
    for (const std::string& s : shortNames) {
        if (s.empty() || s.size() > 12) std::abort();
        seen.insert(s);
    }
    if (distinct && seen.size() != shortNames.size()) std::abort();
    return 0;
}
