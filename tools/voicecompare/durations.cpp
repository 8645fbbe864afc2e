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

// Milliseconds each espeak-ng phoneme lasted while the text was spoken.
std::map<std::string, std::vector<int>> measure(const std::string& utf8, int rate) {
    events.clear();
    samples = 0;
    espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 nullptr);
    espeak_Synchronize();
    std::map<std::string, std::vector<int>> ms;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const int end = i + 1 < events.size() ? events[i + 1].sample : samples;
        if (end > events[i].sample) ms[events[i].name].push_back((end - events[i].sample) * 1000 / rate);
    }
    return ms;
}

int quantile(std::vector<int> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * (v.size() - 1))];
}

bool vowelLike(const std::string& ours) {
    return std::strchr("aeiou@", ours[0]) != nullptr;
}

}  // namespace

int printDurations(const std::string& textFile, const std::string& dataFolder) {
    std::ifstream in(textFile);
    std::stringstream text;
    text << in.rdbuf();
    const auto names = inventory(dataFolder + "/fonemas.txt");
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                       espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
    if (text.str().empty() || names.empty() || rate <= 0 ||
        espeak_SetVoiceByName("pt-br") != EE_OK) {
        std::fprintf(stderr, "voicecompare: no text, no inventory, or no espeak-ng pt-br\n");
        return 1;
    }
    espeak_SetSynthCallback(collect);
    const auto ms = measure(text.str(), rate);
    std::printf("; median of espeak-ng pt-br over %s; vowels: the lower quartile, since espeak-ng\n"
                "; lengthens its stressed vowels and our prosody lengthens ours itself\n",
                textFile.c_str());
    for (const auto& [ours, theirs] : names) {
        std::vector<int> all;
        for (const std::string& n : theirs)
            if (auto it = ms.find(n); it != ms.end()) all.insert(all.end(), it->second.begin(), it->second.end());
        const int d = quantile(all, vowelLike(ours) ? 0.25 : 0.5);
        std::printf("%-3s = %d   ; %zu seen\n", ours.c_str(), d, all.size());
    }
    // Pauses: the silence espeak-ng makes between two words for each punctuation mark.
    for (const char* mark : {",", ".", "!", "?", ";", ":", "(", ")"}) {
        const std::string s = std::string("casa") + mark + " casa";
        const auto p = measure(s, rate);
        int pause = 0;
        if (auto it = p.find("_"); it != p.end()) pause = *std::max_element(it->second.begin(), it->second.end());
        std::printf("_%s = %d\n", mark, pause);
    }
    return 0;
}

}  // namespace voicecompare
