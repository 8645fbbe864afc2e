/*
 * Produces one espeak-ng pt-br phoneme string per word, either read back from a cache file or made
 * by espeak-ng and then saved to that file. A cache is accepted only when its lines give exactly
 * the same words in the same order, so a changed or resampled list is phonemized again.
 */
#include "espeak_source.h"

#include <espeak-ng/speak_lib.h>

#include <fstream>

namespace phoncheck {

namespace {

// Fails on a missing file, a line without a tab, more lines than words, or a word out of order;
// names may be left partly filled, and espeakPhonemes clears it before refilling.
bool readCache(const std::string& path, const std::vector<std::string>& words,
               std::vector<std::string>& names) {
    std::ifstream in(path);
    if (!in) return false;
    names.clear();
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || names.size() >= words.size() ||
            line.compare(0, tab, words[names.size()]) != 0)
            return false;
        names.push_back(line.substr(tab + 1));
    }
    return names.size() == words.size();
}

void writeCache(const std::string& path, const std::vector<std::string>& words,
                const std::vector<std::string>& names) {
    std::ofstream out(path);
    for (std::size_t i = 0; i < words.size(); ++i) out << words[i] << '\t' << names[i] << '\n';
}

// espeak_TextToPhonemes moves p through the text a piece at a time and sets it to null at the end;
// non-empty pieces are joined with '|', and the mode's second byte asks for '|' between phonemes
// too.
std::string phonemize(const std::string& word) {
    std::string all;
    const void* p = word.c_str();
    while (p) {
        const char* r = espeak_TextToPhonemes(&p, espeakCHARS_UTF8, '|' << 8);
        if (r && *r) {
            if (!all.empty()) all += '|';
            all += r;
        }
    }
    return all;
}

}  // namespace

bool espeakPhonemes(const std::vector<std::string>& words, const std::string& cachePath,
                    std::vector<std::string>& names) {
    if (!cachePath.empty() && readCache(cachePath, words, names)) return true;
    // espeak-ng is only started on a cache miss, so a cached run needs no voice.
    if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0) < 0) return false;
    if (espeak_SetVoiceByName("pt-br") != EE_OK) return false;
    names.clear();
    names.reserve(words.size());
    for (const std::string& w : words) names.push_back(phonemize(w));
    // The cache is rewritten whole, replacing any stale or partial one.
    if (!cachePath.empty()) writeCache(cachePath, words, names);
    return true;
}

}  // namespace phoncheck
