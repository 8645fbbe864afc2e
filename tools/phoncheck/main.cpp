// phoncheck: how well the built-in voice's rules agree with espeak-ng pt-br.
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "align.h"
#include "espeak_source.h"
#include "figures.h"
#include "notation.h"
#include "synth/tlinter.h"

namespace {

// Printed whenever parsing fails, which includes --help and -h.
const char* helpText = R"(phoncheck [options]
Translates every word of a word list with the built-in voice's rules and
exceptions and compares it with espeak-ng's pt-br phonemes.

Options:
  --list FILE        word list, UTF-8, one word a line (/usr/share/dict/brazilian)
  --rules FILE       rules file (data/regras.rgr of the source tree)
  --exceptions FILE  exceptions file (data/portug.exc of the source tree)
  --cache FILE       keep espeak-ng's phonemes in FILE and reuse them
  --sample N         check only N words spread evenly over the list
  --show N           print N disagreeing words (ours, then espeak's)
  --dump FILE        write every word that disagrees, strictly, to FILE
  --kinds N          print the N most frequent kinds of disagreement
  --min-stress P     fail (exit 3) when stress agrees for less than P %
  --min-identical P  fail (exit 3) when phonemes agree for less than P %

Both sides are brought to one notation: vowels a e e^ i o o^ u (e, o open;
e^, o^ closed), nasal vowels a~ e~ i~ o~ u~, semivowels w y, consonants
p b t d k g f v s z x(ʃ) j(ʒ) m n nh l lh r(tap) rr(strong r) tch dj.
Then espeak-ng's known faults are normalised:
  - the epenthetic vowel after a coda tap ("porta" p O * @- t &) is dropped;
  - a vowel followed by N, or by m/n before a consonant or at the end, is a
    nasal vowel ("lindo" l i N d U = l i~ d u); e + I + N is [ẽ] before a
    consonant and [ẽj] at the end ("dente", "bem");
  - a nasal vowel before m, n or nh and a vowel counts as oral on both sides
    (espeak-ng nasalises "cama" but not "uma");
  - an initial unstressed "es"/"ex" before a consonant is [i], not [e];
  - a coda l is w on both sides ("sol");
  - an unstressed i or u next to another vowel counts as the semivowel y or
    w on both sides: speakers say "his-to-ri-a" and "his-to-rya", "na-vi-o"
    and "na-viw" (the same holds when counting syllables for the stress);
  - the reduced final a (&) is a; unstressed I/y and U are i and u, or the
    semivowels y and w right after a vowel; t+S and d+Z are tch and dj; l+j
    before a vowel is lh; the taps *, R, r are r; x and h are rr.
Open/closed vowel slips: "identical" counts e/e^ and o/o^ as the same
vowel; "identical, strict" keeps them apart.
Stress: the stressed vowel is counted from the word's end; espeak-ng's
secondary stress stands in when a word has no primary one (auxiliaries such
as "estar"); a word of one vowel is stressed on it.
)";

// Converts to Windows-1252, transliterating what it lacks; the one converter is opened once and
// reset before each call so no state carries over. The buffer is twice the input plus 4 bytes, and
// any failure, a full buffer included, gives "".
std::string toCp1252(const std::string& utf8) {
    static iconv_t cd = iconv_open("WINDOWS-1252//TRANSLIT", "UTF-8");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    char* o = out.data();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1)) return "";
    out.resize(out.size() - outLeft);
    return out;
}

// Empty cache and dump mean none; zero numbers mean off: sample 0 keeps every word and thresholds
// of 0 never fail.
struct Options {
    std::string list = "/usr/share/dict/brazilian";
    std::string rules = SONATECA_SOURCE_DIR "/data/regras.rgr";
    std::string exceptions = SONATECA_SOURCE_DIR "/data/portug.exc";
    std::string cache, dump;
    double sample = 0, show = 0, kinds = 0, minStress = 0, minIdentical = 0;
};

// Only a non-empty string strtod reads to its end and that is not negative passes: "12" and "2.5"
// do, "12x", "" and "-1" do not.
bool number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && out >= 0;
}

bool parse(int argc, char** argv, Options& o) {
    const std::map<std::string, std::string*> texts = {{"--list", &o.list},
                                                       {"--rules", &o.rules},
                                                       {"--exceptions", &o.exceptions},
                                                       {"--cache", &o.cache},
                                                       {"--dump", &o.dump}};
    const std::map<std::string, double*> numbers = {{"--sample", &o.sample},
                                                    {"--show", &o.show},
                                                    {"--kinds", &o.kinds},
                                                    {"--min-stress", &o.minStress},
                                                    {"--min-identical", &o.minIdentical}};
    // Reads name/value pairs; a text option takes any value, while an unknown name or a bad number
    // fails. A trailing lone argument is never read, and the argc check below then fails, so
    // "phoncheck --help" (argc 2) fails and shows the help, while no arguments at all run with
    // defaults.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (auto t = texts.find(a); t != texts.end())
            *t->second = v;
        else if (auto n = numbers.find(a); n == numbers.end() || !number(v, *n->second))
            return false;
    }
    return argc % 2 == 1;
}

std::vector<std::string> readWords(const Options& o) {
    std::vector<std::string> all;
    std::ifstream in(o.list);
    for (std::string w; std::getline(in, w);)
        if (!w.empty()) all.push_back(w);
    // The fraction of --sample is dropped, and indices i·size/sample spread the picks evenly: 10
    // words with sample 4 take indices 0, 2, 5 and 7.
    const auto sample = static_cast<std::size_t>(o.sample);
    if (sample == 0 || sample >= all.size()) return all;
    std::vector<std::string> some;
    for (std::size_t i = 0; i < sample; ++i) some.push_back(all[i * all.size() / sample]);
    return some;
}

using phoncheck::Figures;
using phoncheck::percent;
using phoncheck::report;

void compareWord(const Options& o, const std::string& word, const std::string& names, Figures& f,
                 std::ofstream& dump) {
    using namespace phoncheck;
    // Both sides are brought to the shared notation first; strictSame is taken before tallyWord
    // merges mid vowels, so it keeps e/e^ and o/o^ apart, and stress positions are compared
    // counted from the word's end.
    Phones ours = fromOurs(tlinter::translateText(toCp1252(word)));
    Phones theirs = fromEspeak(names);
    normaliseShared(ours);
    normaliseShared(theirs);
    const bool strictSame = sameSounds(ours, theirs);
    const bool stressSame = stressFromEnd(ours) == stressFromEnd(theirs);
    // A strict disagreement in sounds or stress is dumped, so the file can list words the plain
    // figures count as agreeing.
    if (dump && !(strictSame && stressSame))
        dump << word << '\t' << show(ours) << '\t' << show(theirs) << '\n';
    tallyWord(f, word, ours, theirs, strictSame, stressSame, o.kinds, o.show);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs(helpText, stdout);
        // Exit 0 when the first argument asked for help, 2 for any other parse failure.
        return argc > 1 && std::strcmp(argv[1], "--help") && std::strcmp(argv[1], "-h") ? 2 : 0;
    }
    // Rules and exceptions must be loaded before translateText is used in compareWord.
    if (!tlinter::loadRules(o.rules) || !tlinter::loadExceptions(o.exceptions)) {
        std::fprintf(stderr, "phoncheck: cannot read %s or %s\n", o.rules.c_str(),
                     o.exceptions.c_str());
        return 1;
    }
    const std::vector<std::string> words = readWords(o);
    std::vector<std::string> names;
    // names comes back with one entry per word, matched to words by index in the loop below.
    if (words.empty() || !phoncheck::espeakPhonemes(words, o.cache, names)) {
        std::fprintf(stderr, "phoncheck: no words, or espeak-ng pt-br unavailable\n");
        return 1;
    }
    Figures f;
    std::ofstream dump;
    // With no dump path the stream stays closed, and compareWord's test of the stream then writes
    // nothing.
    if (!o.dump.empty()) dump.open(o.dump);
    for (std::size_t i = 0; i < words.size(); ++i) compareWord(o, words[i], names[i], f, dump);
    report(f, o.kinds);
    // The thresholds compare the plain (not strict) phoneme figure and the stress figure in
    // percent; the defaults of 0 never fail, since percent is never negative.
    if (percent(f.stress, f.words) < o.minStress || percent(f.same, f.words) < o.minIdentical) {
        std::fprintf(stderr, "phoncheck: below the required agreement\n");
        return 3;
    }
    return 0;
}
