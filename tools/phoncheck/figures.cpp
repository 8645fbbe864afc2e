/*
 * Accumulates per-word agreement counts in Figures and prints them as counts and percentages.
 * tallyWord takes the strict and stress verdicts from its caller and works out the plain verdict
 * itself, after merging mid vowels in its own copies; report then ranks the collected kinds of
 * disagreement.
 */
#include "figures.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "align.h"

namespace phoncheck {

double percent(std::size_t n, std::size_t total) {
    // An empty total gives 0 instead of dividing by zero, so an empty run prints 0.00 %.
    return total ? 100.0 * n / total : 0.0;
}

void tallyWord(Figures& f, const std::string& word, Phones ours, Phones theirs, bool strictSame,
               bool stressSame, double kinds, double show) {
    mergeMidVowels(ours);
    mergeMidVowels(theirs);
    const bool soundSame = sameSounds(ours, theirs);
    ++f.words;
    f.strict += strictSame;
    f.same += soundSame;
    f.stress += stressSame;
    f.both += soundSame && stressSame;
    // A word agreeing on sounds and stress adds no kinds and is never printed, even when the
    // strict verdict differed.
    if (soundSame && stressSame) return;
    if (kinds > 0)
        for (const auto& d : differences(ours, theirs)) ++f.kinds[d];
    // show is the cap on printed words, counted across all calls through f.shown.
    if (f.shown < show) {
        ++f.shown;
        std::printf("%-24s %-32s %s\n", word.c_str(), phoncheck::show(ours).c_str(),
                    phoncheck::show(theirs).c_str());
    }
}

void report(const Figures& f, double kinds) {
    const std::size_t n = f.words;
    std::printf("words: %zu\n", n);
    std::printf("stress on the same vowel:        %7zu  %6.2f %%\n", f.stress,
                percent(f.stress, n));
    std::printf("identical phonemes:              %7zu  %6.2f %%\n", f.same, percent(f.same, n));
    std::printf("identical phonemes, strict e/o:  %7zu  %6.2f %%\n", f.strict,
                percent(f.strict, n));
    std::printf("identical phonemes and stress:   %7zu  %6.2f %%\n", f.both, percent(f.both, n));
    std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> sorted;
    for (const auto& [k, c] : f.kinds) sorted.emplace_back(c, k);
    // Reverse iterators sort by count, largest first; equal counts fall back to the pair, also
    // descending. Then only the first `kinds` entries are kept.
    std::sort(sorted.rbegin(), sorted.rend());
    sorted.resize(std::min(static_cast<std::size_t>(kinds), sorted.size()));
    for (const auto& [count, kind] : sorted)
        std::printf("%7zu  ours %-5s espeak %s\n", count, kind.first.c_str(), kind.second.c_str());
}

}  // namespace phoncheck
