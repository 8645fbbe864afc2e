// The second voice's diphones: every pair of its phonemes cut at 16 kHz from espeak-ng carrier
// words, with the pitch marks the renderer needs (mbrsynth/FORMAT.txt).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio.h"

namespace voicebuild {

constexpr int kVoiceRate = 16000;

struct VoicePhoneme {
    std::string name;                 // as the voice package writes it ("a", "lh", "r2", "_")
    std::vector<std::string> espeak;  // espeak-ng phonemes to try, best first
    bool vowelLike = false;           // vowels, semivowels and the nasal glide
    bool vowel = false;               // takes the stress in a carrier
    bool stop = false;                // its closure comes before espeak's event
};

// The voice's phoneme names and the espeak-ng phonemes that say them, from DATA/voice/fonemas.txt
// (silence first).
bool loadVoicePhonemes(const std::string& path, std::string& error);
const std::vector<VoicePhoneme>& voicePhonemes();

struct Mark {
    uint32_t at;  // inside the unit
    bool voiced, silent;
};

struct VoiceUnit {
    int left = 0, right = 0;  // indexes into voicePhonemes()
    Samples sound;            // kVoiceRate, -1..1
    uint32_t start = 0, boundary = 0, end = 0;
    std::vector<Mark> marks;
};

// The period of espeak's flat voice in samples at kVoiceRate (0 when it cannot be measured).
int measurePeriod();
// Cuts the unit of a pair; false with why filled when espeak's events do not show the pair.
bool cutVoiceUnit(int left, int right, int period, VoiceUnit& out, std::string& why);

}  // namespace voicebuild
