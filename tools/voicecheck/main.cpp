// voicecheck: the built voice heard through the real synthesizer.
//   voicecheck rules DATA SHARE WORDLIST  speak every word of the list into a counting sink and
//                                    report each name the database lacked; fails when a
//                                    diphone of the inventory is among them
//   voicecheck say SHARE LEVEL OUT.wav TEXT...  render texts (UTF-8) to a WAVE file to listen to
//   voicecheck measure SHARE LEVEL SENTENCES [OTHER-VOICE [WAV-FOLDER]]  the voice against
//                                    espeak-ng pt-br on real sentences: pitch spread, stressed
//                                    vowel level, period breaks, pitch jumps, mel-cepstral distance
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/profile/profile.h"
#include "platform/window/codepage.h"
#include "synth/tlTradut.h"
#include "synth/tlTradut_testing.h"
#include "synth/tlinter.h"
#include "tools/voicebuild/inventory.h"
#include "tools/voicecheck/measure.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> heard;
bool keep = false;

void sink(uint8_t* image, size_t length) {
    if (keep) heard.insert(heard.end(), image + 44, image + length);
}
void noWait() {}

}  // namespace

namespace voicecheck {

// Starts the synthesizer on the built data through a private copy of the default TELUVA.INI.
bool startOurs(const fs::path& share, int level, fs::path& windows) {
    windows = fs::temp_directory_path() / ("voicecheck" + std::to_string(getpid()));
    fs::create_directories(windows);
    fs::copy_file(share / "TELUVA.INI", windows / "TELUVA.INI",
                  fs::copy_options::overwrite_existing);
    setenv("TELUVA_WINDIR", windows.c_str(), 1);
    // "@" in the INI names the data folder: the one given, not the one beside this program.
    setenv("TELUVA_DATA", fs::absolute(share).c_str(), 1);
    tlTradut::diphoneSetName = "DIFONES" + std::to_string(level);
    // The level's own cut, minimum and word pause, as the speech settings would give them.
    auto number = [&](const char* key) {
        std::string k = key + std::to_string(level);
        return std::atoi(platform::profileString("SINTETIZADOR", k, "0", "TELUVA.INI").c_str());
    };
    tlTradut::setDiphoneParams(number("CORTEFON"), number("SOBRAFON"), number("INTERPAL"));
    tlTradut::setSoundOutput({sink, noWait});
    int code = tlTradut::startDiphoneSynth();
    if (code) std::fprintf(stderr, "voicecheck: the synthesizer did not start (%d)\n", code);
    return code == 0;
}

std::vector<uint8_t> speakOurs(const std::string& utf8) {
    std::string phonemes;
    tlinter::translateText(platform::utf8ToCp1252(utf8), phonemes);
    heard.clear();
    keep = true;
    tlTradut::speakPhonemes(phonemes, false);
    keep = false;
    return heard;
}

}  // namespace voicecheck

namespace {

using voicecheck::startOurs;

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// Every unit the inventory defines, also those too long for an index name.
std::set<std::string> inventoryNames(const std::string& fonemas) {
    std::vector<voicebuild::Symbol> symbols;
    std::string error;
    std::set<std::string> names;
    if (!voicebuild::readInventory(fonemas, symbols, error)) return names;
    for (const auto& u : voicebuild::unitsOf(symbols)) names.insert(u.name);
    return names;
}

int rules(const std::string& data, const fs::path& share, const std::string& wordList) {
    std::ifstream list(wordList);
    if (!list) {
        std::printf("voicecheck: no word list at %s, rules not checked\n", wordList.c_str());
        return 0;
    }
    fs::path windows;
    if (!startOurs(share, 3, windows)) return 1;
    std::string word, phonemes;
    std::map<std::string, std::string> example;
    long words = 0;
    auto& count = tlTradut::testing::lookups();
    while (std::getline(list, word)) {
        long before = count.lookups - count.direct;
        tlinter::translateText(platform::utf8ToCp1252(word), phonemes);
        tlTradut::speakPhonemes(phonemes, false);
        if (count.lookups - count.direct != before)
            for (const auto& [name, n] : count.missed)
                if (!example.count(name)) example[name] = word + " " + phonemes;
        ++words;
    }
    std::set<std::string> units = inventoryNames(data + "/fonemas.txt");
    int needed = 0;
    for (const auto& [name, n] : count.missed) {
        // A unit of the inventory that fits an index name should be in the database; other
        // names are groups the rules write that no unit stands for (or names over 8 characters,
        // which the synthesizer splits).
        bool unit = name.size() <= 8 && units.count(upper(name));
        needed += unit;
        std::printf("voicecheck: %s %s missing %ld times, as in %s\n", unit ? "DIPHONE" : "group",
                    name.c_str(), n, example[name].c_str());
    }
    std::printf("voicecheck: %ld words, %ld lookups, %.3f %% found directly, %d diphones missing\n",
                words, count.lookups,
                100.0 * double(count.direct) / double(count.lookups ? count.lookups : 1), needed);
    tlTradut::stopDiphoneSynth();
    fs::remove_all(windows);
    return needed ? 1 : 0;
}

void put(std::ofstream& f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(char(v >> (8 * i)));
}

// Texts are spoken one after another, each phrase the way the reading loop hands it over.
int say(const fs::path& share, int level, const std::string& out, char** texts, int count) {
    fs::path windows;
    if (!startOurs(share, level, windows)) return 1;
    keep = true;
    for (int i = 0; i < count; ++i) {
        std::string phonemes;
        tlinter::translateText(platform::utf8ToCp1252(texts[i]), phonemes);
        std::printf("%s -> %s\n", texts[i], phonemes.c_str());
        size_t before = heard.size();
        tlTradut::speakPhonemes(phonemes, false);
        double seconds = double(heard.size() - before) / 11025;
        int words = 1;
        for (const char* c = texts[i]; *c; ++c) words += *c == ' ';
        std::printf("  %.2f s, %d words, %.0f words a minute\n", seconds, words,
                    words * 60 / seconds);
        heard.insert(heard.end(), 4000, 128);
    }
    tlTradut::stopDiphoneSynth();
    fs::remove_all(windows);
    std::ofstream f(out, std::ios::binary);
    f.write("RIFF", 4);
    put(f, uint32_t(36 + heard.size()), 4);
    f.write("WAVEfmt ", 8);
    for (uint32_t v : {16u}) put(f, v, 4);
    put(f, 1, 2);
    put(f, 1, 2);
    put(f, 11025, 4);
    put(f, 11025, 4);
    put(f, 1, 2);
    put(f, 8, 2);
    f.write("data", 4);
    put(f, uint32_t(heard.size()), 4);
    f.write(reinterpret_cast<const char*>(heard.data()), heard.size());
    return f ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "";
    if (what == "rules" && argc == 5) return rules(argv[2], argv[3], argv[4]);
    if (what == "say" && argc >= 6)
        return say(argv[2], std::atoi(argv[3]), argv[4], argv + 5, argc - 5);
    if (what == "measure" && argc >= 5 && argc <= 7)
        return voicecheck::measure(argv[2], std::atoi(argv[3]), argv[4],
                                   argc > 5 ? argv[5] : "pt-br+m3", argc > 6 ? argv[6] : "");
    std::fprintf(stderr,
                 "usage: voicecheck rules DATA SHARE WORDLIST | say SHARE LEVEL OUT TEXT... | "
                 "measure SHARE LEVEL SENTENCES [VOICE [WAVDIR]]\n");
    return 2;
}
