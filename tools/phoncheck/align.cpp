/*
 * Aligns two phoneme sequences by edit distance over their symbols and lists where they disagree.
 * A full cost table is filled first, then walked back from its bottom-right corner, preferring a
 * match or substitution, then a symbol of ours left out, then one of theirs.
 */
#include "align.h"

#include <algorithm>

namespace phoncheck {

std::vector<std::pair<std::string, std::string>> differences(const Phones& a, const Phones& b) {
    const std::size_t n = a.size(), m = b.size();
    // d[i][j] is the fewest insertions, deletions and substitutions turning the first i symbols of
    // a into the first j of b.
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j)
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1].sym == b[j - 1].sym ? 0 : 1)});
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t i = n, j = m;
    // Pairs come out from the ends toward the starts; equal aligned symbols add nothing, so "a b"
    // against "a c" yields only (b, c).
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (a[i - 1].sym == b[j - 1].sym ? 0 : 1)) {
            if (a[i - 1].sym != b[j - 1].sym) out.emplace_back(a[i - 1].sym, b[j - 1].sym);
            --i, --j;
        } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
            out.emplace_back(a[i - 1].sym, "-");
            --i;
        } else {
            out.emplace_back("-", b[j - 1].sym);
            --j;
        }
    }
    return out;
}

}  // namespace phoncheck
