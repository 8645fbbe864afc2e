#include "durations.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace voicecompare {

namespace {

struct Event {
    int sample;
    std::string name;
};

std::vector<Event> events;
int samples = 0;

int collect(short*, int count, espeak_EVENT* ev) {
    samples += count > 0 ? count : 0;
    for (; ev && ev->type != espeakEVENT_LIST_TERMINATED; ++ev) {
        if (ev->type != espeakEVENT_PHONEME) continue;
        char name[9] = {};
        std::memcpy(name, ev->id.string, 8);  // not NUL-terminated when 8 bytes long
        events.push_back({ev->sample, name});
    }
    return 0;
}

// espeak-ng's names of each of our phonemes, from the inventory's fourth column.
std::map<std::string, std::vector<std::string>> inventory(const std::string& path) {
    std::map<std::string, std::vector<std::string>> out;
    std::ifstream in(path);
    const std::regex columns("\\s{2,}");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> col;
        for (std::sregex_token_iterator i(line.begin(), line.end(), columns, -1), e; i != e; ++i)
            col.push_back(*i);
        if (col.size() < 4) continue;
        std::istringstream names(col[3].substr(0, col[3].find('(')));
        for (std::string n; names >> n;) out[col[0]].push_back(n);
    }
    return out;
}

int quantile(std::vector<int> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * (v.size() - 1))];
}

std::vector<Event> synth(const std::string& utf8) {
    events.clear();
    samples = 0;
    espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 nullptr);
    espeak_Synchronize();
    return events;
}

bool vowelLike(const std::string& ours) {
    return std::strchr("aeiou@", ours[0]) != nullptr;
}

bool stop(const std::string& n) {
    return n == "p" || n == "t" || n == "k" || n == "tS";
}

bool vowel(const std::string& n) {
    return !n.empty() && std::strchr("aeiouEO&IUy", n[0]) != nullptr;
}

// Milliseconds each espeak-ng phoneme lasted while the text was spoken, under the names our
// inventory uses: a nasal vowel is espeak-ng's vowel with its N, the palatal l is its l and j
// at one place, an affricate or a nasal diphthong is shared between its two halves. The
// closure of p, t and k belongs, in espeak-ng's events, to the phoneme before; it is given
// back to the stop, measured as what a vowel before a stop lasts beyond a vowel elsewhere.
std::map<std::string, std::vector<int>> measure(const std::string& utf8, int rate) {
    const std::vector<Event> ev = synth(utf8);
    std::vector<std::pair<std::string, int>> d;
    for (std::size_t i = 0; i < ev.size(); ++i) {
        const int end = i + 1 < ev.size() ? ev[i + 1].sample : samples;
        d.emplace_back(ev[i].name, (end - ev[i].sample) * 1000 / rate);
    }
    std::map<std::string, std::vector<int>> ms;
    std::vector<int> beforeStop, vowelElsewhere;
    for (std::size_t i = 0; i < d.size(); ++i) {
        auto [name, len] = d[i];
        const std::string next = i + 1 < d.size() ? d[i + 1].first : "";
        if (next == "N") {
            len += d[i + 1].second;
            name = std::string(1, name[0] == 'E' ? 'e' : name[0] == 'O' ? 'o' : name[0]) + "~";
            ++i;
        } else if (name == "l" && len == 0 && next == "j") {
            name = "l^";
            len = d[++i].second;
        }
        if (name == "tS" || name == "dZ" || name == "&U~") {
            const char* halves[3][2] = {{"t", "S"}, {"d", "Z"}, {"&~", "U~"}};
            const int h = name == "tS" ? 0 : name == "dZ" ? 1 : 2;
            // The second half of an affricate is shorter than the fricative alone, which
            // keeps its own figure; the stop takes the first half.
            // A nasal diphthong's vowel is measured where it stands alone, as its glide is.
            if (h < 2) ms[halves[h][0]].push_back(len / 2);
            if (h == 2) ms[halves[h][1]].push_back(len - len / 2);
            continue;
        }
        const std::string after = i + 1 < d.size() ? d[i + 1].first : "";
        if (vowel(name)) (stop(after) ? beforeStop : vowelElsewhere).push_back(len);
        if (!stop(after))
            ms[name].push_back(len);
        else
            ms["(stop)" + after].push_back(len);
    }
    const int closure = std::max(0, quantile(beforeStop, 0.5) - quantile(vowelElsewhere, 0.5));
    for (const char* s : {"p", "t", "k"})
        for (int& v : ms[s]) v += closure;
    return ms;
}

// The silence espeak-ng makes between two words for a punctuation mark.
int pauseAfter(const char* mark, int rate) {
    const std::vector<Event> ev = synth(std::string("Casa") + mark + " Casa");
    for (std::size_t i = 0; i < ev.size(); ++i) {
        if (ev[i].name != "_:") continue;
        for (std::size_t j = i + 1; j < ev.size(); ++j)
            if (ev[j].name[0] != '_') return (ev[j].sample - ev[i].sample) * 1000 / rate;
    }
    return 0;
}

}  // namespace

int printDurations(const std::string& textFile, const std::string& dataFolder) {
    std::ifstream in(textFile);
    std::stringstream text;
    text << in.rdbuf();
    const auto names = inventory(dataFolder + "/fonemas.txt");
    const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                          espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
    if (text.str().empty() || names.empty() || rate <= 0 ||
        espeak_SetVoiceByName("pt-br") != EE_OK) {
        std::fprintf(stderr, "voicecompare: no text, no inventory, or no espeak-ng pt-br\n");
        return 1;
    }
    espeak_SetSynthCallback(collect);
    // A sentence for the phonemes a short text may lack.
    const auto ms = measure(text.str() +
                                "\nFalam que o pão da mãe é bom; lhe deram um lindo "
                                "hobby, muito bem, na palha do ninho.",
                            rate);
    // Names espeak-ng uses besides those of the inventory.
    const std::map<std::string, std::vector<std::string>> also = {
        {"a", {"&"}},   {"y", {"j", "y"}}, {"w", {"w"}},   {"r", {"R"}},
        {"rr", {"h"}},  {"lh", {"l^"}},    {"en", {"e~"}}, {"in", {"i~"}},
        {"on", {"o~"}}, {"un", {"u~"}},    {"m2", {"U~"}}, {"@", {"&~"}}};
    std::printf(
        "; espeak-ng pt-br over %s: the median, for vowels the lower quartile\n"
        "; (espeak-ng lengthens its stressed vowels; our prosody does that itself)\n",
        textFile.c_str());
    for (const auto& [ours, theirs] : names) {
        std::vector<std::string> all = theirs;
        if (auto a = also.find(ours); a != also.end())
            all.insert(all.end(), a->second.begin(), a->second.end());
        std::vector<int> seen;
        for (const std::string& n : all)
            if (auto it = ms.find(n); it != ms.end())
                seen.insert(seen.end(), it->second.begin(), it->second.end());
        if (ours == "_") continue;
        const int d = quantile(seen, vowelLike(ours) ? 0.25 : 0.5);
        std::printf("%-3s = %d   ; %zu seen\n", ours.c_str(), d, seen.size());
    }
    const std::vector<Event> lead = synth("Casa");
    std::printf("__ = %d   ; the silence before a clause\n",
                lead.empty() ? 0 : lead[0].sample * 1000 / rate);
    for (const char* mark : {",", ".", "!", "?", ";", ":", "(", ")"})
        std::printf("_%s = %d\n", mark, pauseAfter(mark, rate));
    return 0;
}

}  // namespace voicecompare
