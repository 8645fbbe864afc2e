// voicecompare: how well the second voice's letter rules and stress agree with espeak-ng
// pt-br, and espeak-ng's own phoneme durations for the prosody file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "align.h"
#include "durations.h"
#include "espeak_source.h"
#include "figures.h"
#include "notation.h"
#include "ours.h"
#include "platform/window/codepage.h"
#include "say.h"
#include "synth/tlinter.h"
#include "voice/uttsInic.h"

namespace {

// Printed for --help or -h, and whenever the arguments do not parse.
const char* helpText = R"(voicecompare [options]
Transcribes every word of a word list with the second voice's rules, exceptions and
stress finder, and compares it with espeak-ng's pt-br phonemes, both brought to the
notation and normalisation of phoncheck (see phoncheck --help). Our names map as:
a @(a~) e(e^) ee(e) en(e~) i in(i~) o(o^) oo(o) on(o~) u un(u~); w and y are the
semivowels next to a vowel and the vowels u and i elsewhere; m2 is w; r2 is r; s2 is
s; h is rr; t x is tch and d j is dj.

Options:
  --list FILE        word list, UTF-8, one word a line (/usr/share/dict/brazilian)
  --data DIR         the voice's data folder (data/voice of the source tree)
  --cache FILE       keep espeak-ng's phonemes in FILE and reuse them
  --sample N         check only N words spread evenly over the list
  --show N           print N disagreeing words (ours, then espeak's)
  --kinds N          print the N most frequent kinds of disagreement
  --min-stress P     fail (exit 3) when stress agrees for less than P %
  --min-identical P  fail (exit 3) when phonemes agree for less than P %
  --builtin 1        compare with the built-in voice's rules (data/regras.rgr and
                     data/portug.exc) instead of espeak-ng: the two voices should agree

voicecompare --lines TEXT [--data DIR] [--dfn FILE]
  Prints the MBROLA lines of a text (UTF-8) with the voice's data; the diphone list is
  FILE, or every pair of the voice's phoneme names when none is given.

voicecompare --durations TEXTFILE
  Speaks the text (UTF-8) with espeak-ng pt-br and prints the median duration of each
  of our phonemes, from espeak-ng's phoneme events, in the prosody file's format.
)";

// Every numeric option is kept as a double because number parses them all that way; builtin counts
// as on when it is above 0.
struct Options {
    std::string list = "/usr/share/dict/brazilian";
    std::string data = SONATECA_SOURCE_DIR "/data/voice";
    std::string cache, durations, lines, dfn;
    double sample = 0, show = 0, kinds = 0, minStress = 0, minIdentical = 0, builtin = 0;
};

bool number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Rejects empty text, trailing characters and negative values, so "12x" and "-1" both fail.
    return !text.empty() && *end == '\0' && out >= 0;
}

bool parse(int argc, char** argv, Options& o) {
    const std::map<std::string, std::string*> texts = {
        {"--list", &o.list},           {"--data", &o.data},   {"--cache", &o.cache},
        {"--durations", &o.durations}, {"--lines", &o.lines}, {"--dfn", &o.dfn}};
    const std::map<std::string, double*> numbers = {{"--sample", &o.sample},
                                                    {"--show", &o.show},
                                                    {"--kinds", &o.kinds},
                                                    {"--min-stress", &o.minStress},
                                                    {"--min-identical", &o.minIdentical},
                                                    {"--builtin", &o.builtin}};
    // Arguments come in flag and value pairs from argv[1]; an unknown flag or a bad number fails.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (auto t = texts.find(a); t != texts.end())
            *t->second = v;
        else if (auto n = numbers.find(a); n == numbers.end() || !number(v, *n->second))
            return false;
    }
    // Needs an even count of arguments after the program name, so a lone "--help" fails and the
    // help is printed. With no arguments at all, the default comparison runs.
    return argc % 2 == 1;
}

std::vector<std::string> readWords(const Options& o) {
    std::vector<std::string> all;
    std::ifstream in(o.list);
    for (std::string w; std::getline(in, w);)
        if (!w.empty()) all.push_back(w);
    const auto sample = static_cast<std::size_t>(o.sample);
    if (sample == 0 || sample >= all.size()) return all;
    std::vector<std::string> some;
    // Spreads the picks evenly: 10 words with --sample 4 give indices 0, 2, 5 and 7.
    for (std::size_t i = 0; i < sample; ++i) some.push_back(all[i * all.size() / sample]);
    return some;
}

using phoncheck::Figures;
using phoncheck::percent;
using phoncheck::report;

void compareWord(const Options& o, const std::string& word, const std::string& names, Figures& f) {
    using namespace phoncheck;
    // Both sides get the word in CP1252, since the voices' rules work in that encoding.
    Phones ours = voicecompare::toNotation(voicecompare::transcribe(platform::utf8ToCp1252(word)));
    Phones theirs = o.builtin > 0 ? fromOurs(tlinter::translateText(platform::utf8ToCp1252(word)))
                                  : fromEspeak(names);
    normaliseShared(ours);
    normaliseShared(theirs);
    const bool strictSame = sameSounds(ours, theirs);
    // Stress is compared by its position counted from the word's end.
    const bool stressSame = stressFromEnd(ours) == stressFromEnd(theirs);
    tallyWord(f, word, ours, theirs, strictSame, stressSame, o.kinds, o.show);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs(helpText, stdout);
        // Exits with 0 when the first argument is --help or -h, and with 2 for any other bad
        // command line.
        return argc > 1 && std::strcmp(argv[1], "--help") && std::strcmp(argv[1], "-h") ? 2 : 0;
    }
    // The durations and lines modes return before the rules are loaded, because neither mode uses
    // them.
    if (!o.durations.empty()) return voicecompare::printDurations(o.durations, o.data);
    if (!o.lines.empty()) return voicecompare::printLines(o.lines, o.data, o.dfn);
    uttsInic::freeVoiceRules();
    if (!uttsInic::loadLanguageData(o.data + "/portug.nrl", o.data + "/portug.exc")) {
        std::fprintf(stderr, "voicecompare: cannot read the rules or exceptions in %s\n",
                     o.data.c_str());
        return 1;
    }
    const std::vector<std::string> words = readWords(o);
    // Filled only by espeakPhonemes; in builtin mode the entries stay empty and compareWord
    // ignores them.
    std::vector<std::string> names(words.size());
    if (o.builtin > 0 && !(tlinter::loadRules(SONATECA_SOURCE_DIR "/data/regras.rgr") &&
                           tlinter::loadExceptions(SONATECA_SOURCE_DIR "/data/portug.exc"))) {
        std::fprintf(stderr, "voicecompare: the built-in voice's rules did not load\n");
        return 1;
    }
    if (words.empty() || (o.builtin == 0 && !phoncheck::espeakPhonemes(words, o.cache, names))) {
        std::fprintf(stderr, "voicecompare: no words, or espeak-ng pt-br unavailable\n");
        return 1;
    }
    Figures f;
    for (std::size_t i = 0; i < words.size(); ++i) compareWord(o, words[i], names[i], f);
    report(f, o.kinds);
    // Both thresholds default to 0; 3 sets a shortfall apart from the setup failures, which exit
    // with 1.
    if (percent(f.stress, f.words) < o.minStress || percent(f.same, f.words) < o.minIdentical) {
        std::fprintf(stderr, "voicecompare: below the required agreement\n");
        return 3;
    }
    return 0;
}
