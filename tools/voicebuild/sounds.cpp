#include "sounds.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "audio.h"
#include "render.h"
#include "texts.h"

namespace fs = std::filesystem;

namespace voicebuild {
namespace {

constexpr int kMargin = 220;  // 20 ms of quiet kept around a spoken sound

bool speak(const std::string& text, const Voice& v, int margin, const std::string& path) {
    Rendering r = render(text, v, true);
    // espeak's first phoneme that is not a pause marks where the sound must begin.
    int firstSound = -1;
    for (const PhonemeEvent& e : r.events)
        if (!e.name.empty() && e.name != "_" && e.name != "_:") {
            firstSound = e.sample / 2;
            break;
        }
    Samples s = trimSilence(halveRate(r.samples), margin, firstSound);
    if (s.empty()) {
        std::fprintf(stderr, "voicebuild: %s: espeak gave no sound for \"%s\"\n", path.c_str(),
                     text.c_str());
        return false;
    }
    fadeEdges(s, 30, 60);
    if (writeWave(path, toUnsigned8(s, speechGain()))) return true;
    std::fprintf(stderr, "voicebuild: cannot write %s\n", path.c_str());
    return false;
}

int speakAll(const std::string& list, const std::string& folder, const Voice& v, int margin) {
    std::vector<TextEntry> entries;
    std::string error;
    if (!readTexts(list, entries, error)) {
        std::fprintf(stderr, "voicebuild: %s\n", error.c_str());
        return -1;
    }
    fs::create_directories(folder);
    for (const auto& e : entries)
        if (!speak(e.text, v, margin, folder + "/" + e.code + ".wav")) return -1;
    return int(entries.size());
}

// Capitals are said a little higher than small letters, so the two can be told apart.
bool isCapital(int code) {
    return (code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7) ||
           code == 0x8A || code == 0x8C || code == 0x8E || code == 0x9F;
}

bool isCapitalFonWord(const std::string& code) {
    if (code.rfind("_FON", 0) != 0) return false;
    return isCapital(std::atoi(code.c_str() + 4));
}

// A sum of sines with gentle ends, as 8-bit samples.
std::vector<uint8_t> tones(const std::vector<std::pair<double, double>>& parts, double seconds,
                           float level) {
    int n = int(seconds * kOutRate);
    Samples s(n);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kOutRate, v = 0;
        for (auto [freq, amp] : parts) v += amp * std::sin(2 * M_PI * freq * t);
        s[i] = float(v);
    }
    fadeEdges(s, 55, 55);
    return toUnsigned8(s, level);
}

}  // namespace

int buildMessages(const Paths& p) {
    return speakAll(p.data + "/mensagens.txt", p.out + "/som/sonateca", Voice{}, kMargin);
}

int buildWords(const Paths& p) {
    std::vector<TextEntry> entries;
    std::string error;
    if (!readTexts(p.data + "/palavras.txt", entries, error)) {
        std::fprintf(stderr, "voicebuild: %s\n", error.c_str());
        return -1;
    }
    std::string folder = p.out + "/som/letras";
    fs::create_directories(folder);
    // Number words are joined into one sound: a narrow pitch range and tight ends let
    // "vinte e um" run together like one utterance.
    Voice joined{175, 50, 20};
    for (const auto& e : entries) {
        Voice v = joined;
        if (isCapitalFonWord(e.code)) v.pitch = 70;
        if (!speak(e.text, v, 40, folder + "/" + e.code + ".wav")) return -1;
    }
    return int(entries.size());
}

int buildLetters(const Paths& p) {
    std::vector<TextEntry> entries;
    std::string error;
    if (!readTexts(p.data + "/letras.txt", entries, error)) {
        std::fprintf(stderr, "voicebuild: %s\n", error.c_str());
        return -1;
    }
    std::string folder = p.out + "/som/letras";
    fs::create_directories(folder);
    Voice v{200, 50, 30};
    int count = 0;
    for (const auto& e : entries) {
        int code = std::atoi(e.code.c_str());
        if (code < 2 || code > 255) {
            std::fprintf(stderr, "voicebuild: letras.txt:%d: code %s out of 2..255\n", e.line,
                         e.code.c_str());
            return -1;
        }
        v.pitch = isCapital(code) ? 72 : 50;
        if (!speak(e.text, v, 40, folder + "/_" + std::to_string(code) + ".wav")) return -1;
        ++count;
    }
    // Code 1 stands for a character that cannot be spoken: a short falling two-note sign.
    auto a = tones({{660, 1.0}}, 0.09, 0.45f), b = tones({{440, 1.0}}, 0.12, 0.45f);
    a.insert(a.end(), b.begin(), b.end());
    if (!writeWave(folder + "/_1.wav", a)) return -1;
    return count + 1;
}

int buildDialTones(const Paths& p) {
    // Row and column frequencies of the telephone keypad; the star key is written X.
    static const char* keys[4] = {"123", "456", "789", "X0#"};
    static const double rows[4] = {697, 770, 852, 941}, cols[3] = {1209, 1336, 1477};
    std::string folder = p.out + "/som/letras";
    fs::create_directories(folder);
    int count = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            std::string path = folder + "/dtmf_" + keys[r][c] + ".wav";
            if (!writeWave(path, tones({{rows[r], 0.5}, {cols[c], 0.5}}, 0.15, 0.8f))) return -1;
            ++count;
        }
    return count;
}

}  // namespace voicebuild
