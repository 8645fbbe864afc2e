/*
 * Measures the built-in voice against espeak-ng pt-br and a second espeak-ng voice over a file of
 * sentences, and prints averaged prosody figures for each of the three. Each kept sentence is
 * spoken three ways, and the pt-br rendering is the reference. Its phoneme events and stress marks
 * give the vowel spans, which are also used for the other two voices. The built-in voice and the
 * second voice are mapped onto the reference through a cepstral alignment path. Figures adds up
 * each sentence's values and divides them by the sentence count when printing. espeak-ng and the
 * built-in voice must be started before the loop, and the folder that startOurs fills is removed
 * at the end.
 */
#include "measure.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "analysis.h"
#include "tools/voicebuild/audio.h"
#include "tools/voicebuild/render.h"

namespace voicecheck {
namespace {

// espeak-ng's rate for the built-in voice's speed level 3 (the rate its diphones are cut at).
constexpr int kEspeakWpm = 180;

// A vowel's span in the halved-rate reference; vowelsOf gets it by halving the rendering's event
// sample positions.
struct Vowel {
    int from, to;  // samples at 11,025 Hz
    bool stressed;
};

struct Take {
    Sound sound;
    // Left empty when the voice cannot be selected; measure skips the sentence on an empty sound.
    std::vector<Vowel> vowels;  // only for espeak's renderings
};

// Takes only the first character, so names such as "a~" or "@U" count as vowels too.
bool isVowel(const std::string& name) {
    return !name.empty() && std::strchr("aeiouAEIOU&@", name[0]) != nullptr;
}

// espeak's phoneme mnemonics of a text with its stress marks, clause after clause.
std::string stressedMnemonics(const std::string& text) {
    // espeak_TextToPhonemes advances p past each clause and sets it to null after the last one;
    // the space keeps one clause from running into the next.
    std::string all;
    const void* p = text.c_str();
    while (p) {
        const char* part = espeak_TextToPhonemes(&p, espeakCHARS_UTF8, 0);
        if (part) all += std::string(part) + " ";
    }
    return all;
}

// Vowel spans from the phoneme events; a vowel is stressed when a primary stress mark
// stands between it and the vowel before it in the mnemonic text.
std::vector<Vowel> vowelsOf(const voicebuild::Rendering& r, const std::string& marks) {
    std::vector<Vowel> out;
    size_t at = 0;
    bool stress = false;
    for (size_t e = 0; e < r.events.size(); ++e) {
        const std::string& name = r.events[e].name;
        if (name.empty()) continue;
        // A name is matched only within 8 characters of the cursor, so it is not paired with a
        // later occurrence further on; when there is no such match, the cursor stays put.
        size_t found = marks.find(name, at);
        if (found != std::string::npos && found - at < 8) {
            // The stress flag builds up over the consonants in between until a vowel takes it. For
            // marks "k'aza" with events k, a, z, a: k ends at 1, the first a is found at 2 past
            // the ' and is stressed, and the second a is not.
            for (size_t i = at; i < found; ++i) stress |= marks[i] == '\'';
            at = found + name.size();
        }
        if (!isVowel(name)) continue;
        // A vowel ends where the next event starts; a vowel that is the last event gets an empty
        // span, which stressContrast skips.
        int to = e + 1 < r.events.size() ? r.events[e + 1].sample / 2 : r.events[e].sample / 2;
        out.push_back({r.events[e].sample / 2, to, stress});
        stress = false;
    }
    return out;
}

Take espeakTake(const std::string& text, const std::string& voice) {
    Take t;
    // The voice is selected before rendering, so stressedMnemonics below also transcribes with
    // this voice.
    if (!voicebuild::useEspeakVoice(voice)) return t;
    voicebuild::Rendering r = voicebuild::render(text, voicebuild::Voice{kEspeakWpm, 50, 50});
    // Halving the rate brings the rendering to the 11,025 Hz of the built-in voice, which the
    // vowel spans also use.
    t.sound = voicebuild::halveRate(r.samples);
    t.vowels = vowelsOf(r, stressedMnemonics(text));
    return t;
}

Sound fromUnsigned(const std::vector<uint8_t>& in) {
    Sound s(in.size());
    // Maps 0..255 around 128 to -1 .. 127/128.
    for (size_t i = 0; i < in.size(); ++i) s[i] = (int(in[i]) - 128) / 128.0f;
    return s;
}

// Pairs of 10 ms frame indices (this sound's, the reference's) along the aligned frames.
using FramePath = std::vector<std::pair<int, int>>;

FramePath framePath(const Cepstra& a, const Cepstra& b) {
    FramePath out;
    // cepstralPath gives index pairs into the cepstra; their at tables turn these into frame
    // indices.
    for (auto [i, j] : cepstralPath(a, b)) out.push_back({a.at[i], b.at[j]});
    return out;
}

// Mean level of the stressed vowels minus that of the unstressed ones, each vowel measured
// over the middle half of its span; `path` maps the reference's frames onto this sound's.
double stressContrast(const Sound& s, const std::vector<Vowel>& vowels, const FramePath* path) {
    double sum[2] = {0, 0};
    int n[2] = {0, 0};
    for (const Vowel& v : vowels) {
        // Keeps the middle half of the span; a vowel at 400..800 is measured over 500..700.
        int from = v.from + (v.to - v.from) / 4, to = v.to - (v.to - v.from) / 4;
        if (to - from < kHop) continue;
        if (path) {
            int lo = -1, hi = -1;
            for (auto [i, j] : *path)
                if (j * kHop >= from && j * kHop < to) {
                    if (lo < 0) lo = i;
                    hi = i;
                }
            if (lo < 0) continue;
            from = lo * kHop;
            to = (hi + 1) * kHop;
        }
        // sum[0] and n[0] hold the unstressed vowels, and sum[1] and n[1] the stressed ones.
        sum[v.stressed] += levelDb(s, from, to);
        ++n[v.stressed];
    }
    // 0 when the sentence lacks either kind of vowel.
    return n[0] && n[1] ? sum[1] / n[1] - sum[0] / n[0] : 0;
}

struct Figures {
    double spread = 0, fall = 0, contrast = 0, distance = 0, seconds = 0, voiced = 0;
    int breaks = 0, jumps = 0, sentences = 0;
    void add(const Sound& s, double c, double d) {
        auto track = pitchTrack(s);
        // Each frame with a positive pitch adds one hop of voiced time.
        for (float f : track) voiced += f > 0 ? double(kHop) / kRate : 0;
        spread += pitchSpread(track);
        fall += endFall(track);
        jumps += pitchJumps(track, 3);
        breaks += periodBreaks(s, track);
        seconds += double(s.size()) / kRate;
        contrast += c;
        distance += d;
        ++sentences;
    }
    void print(const char* who, bool distanceToo) const {
        // Breaks and jumps are counted per minute of voiced speech, so pauses do not dilute them.
        double n = sentences ? sentences : 1, minutes = voiced / 60;
        std::printf(
            "%-22s spread %4.2f st  end fall %+5.2f st  stressed-unstressed %+4.1f dB  "
            "breaks %5.1f/min  jumps>3st %4.1f/min",
            who, spread / n, fall / n, contrast / n, breaks / minutes, jumps / minutes);
        if (distanceToo) std::printf("  mel-cepstral distance %4.2f dB", distance / n);
        std::printf("  (%.0f s, %.0f s voiced)\n", seconds, voiced);
    }
};

void writeTake(const std::string& path, const Sound& s) {
    std::vector<uint8_t> bytes(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        bytes[i] = uint8_t(std::clamp(std::lround(128 + s[i] * 127), 0L, 255L));
    voicebuild::writeWave(path, bytes);
}

}  // namespace

int measure(const std::filesystem::path& share, int level, const std::string& sentences,
            const std::string& other, const std::string& wavs) {
    std::ifstream in(sentences);
    if (!in) {
        std::fprintf(stderr, "voicecheck: cannot read %s\n", sentences.c_str());
        return 1;
    }
    // The second voice is tried here so that an unknown name fails once, before any sentence.
    if (!voicebuild::startEspeak() || !voicebuild::useEspeakVoice(other)) {
        std::fprintf(stderr, "voicecheck: espeak-ng pt-br or %s unavailable\n", other.c_str());
        return 1;
    }
    std::filesystem::path windows;
    if (!startOurs(share, level, windows)) return 1;
    Figures ours, ref, alt;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        Sound mine = fromUnsigned(speakOurs(line));
        // Both renderings call espeakTake, which selects its voice each time, so the second call
        // does not inherit the first call's voice.
        Take theirs = espeakTake(line, "pt-br"), second = espeakTake(line, other);
        // A sentence is dropped unless all three renderings produced sound, so the three Figures
        // always count the same sentences.
        if (mine.empty() || theirs.sound.empty() || second.sound.empty()) continue;
        Cepstra refCeps = melCepstra(theirs.sound);
        Cepstra mineCeps = melCepstra(mine), altCeps = melCepstra(second.sound);
        FramePath minePath = framePath(mineCeps, refCeps), altPath = framePath(altCeps, refCeps);
        // All three contrasts use the pt-br vowels, and the reference itself needs no path.
        ours.add(mine, stressContrast(mine, theirs.vowels, &minePath),
                 melCepstralDistance(mineCeps, refCeps));
        ref.add(theirs.sound, stressContrast(theirs.sound, theirs.vowels, nullptr), 0);
        alt.add(second.sound, stressContrast(second.sound, theirs.vowels, &altPath),
                melCepstralDistance(altCeps, refCeps));
        ++number;
        if (!wavs.empty()) {
            std::string base = wavs + "/" + std::to_string(number);
            writeTake(base + "-ours.wav", mine);
            writeTake(base + "-espeak.wav", theirs.sound);
        }
    }
    std::printf("%d sentences, speed level %d, espeak-ng at %d words a minute\n", number, level,
                kEspeakWpm);
    ours.print("built-in voice", true);
    ref.print("espeak-ng pt-br", false);
    alt.print(("espeak-ng " + other).c_str(), true);
    std::filesystem::remove_all(windows);
    // 1 when no sentence was measured.
    return number ? 0 : 1;
}

}  // namespace voicecheck
