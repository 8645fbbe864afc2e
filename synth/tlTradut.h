// tlTradut: the built-in diphone synthesizer. Speaks the phoneme strings of tlinter by
// joining recorded diphones (8-bit unsigned mono, 11,025 Hz) from a database, with recorded
// letters for what has no rule; cut and paced by the speed level's settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tlTradut {

// Folders end with the path separator once the synthesizer has started.
extern std::string letterFolder;    // recorded letters (TRADUTOR dirLetras)
extern std::string diphoneFolder;   // database, regras.rgr, portug.exc (TRADUTOR DIRDIFONES)
extern std::string diphoneSetName;  // base name of the database files, at most 8 characters
// The folder or file whose absence made the last start fail (as the disk names it); else empty.
extern std::string missingPath;

// Cut length, fewest samples a cut diphone keeps, pause between words; all in samples.
void setDiphoneParams(int32_t cutLength, int32_t minimumLength, int32_t wordPause);

// 0 ready; 1 a folder or the database could not be opened; 2 rules or exceptions unreadable.
int32_t startDiphoneSynth();
void stopDiphoneSynth();

// Speaks a phoneme string and returns once it has been played (or a key stopped it).
void speakPhonemes(const std::string& phonemes, bool withoutPunctuationPauses);

// How the synthesizer's sound leaves it. The speech front end, which sits above this unit,
// installs its own at start-up (play = playSoundImage, waitIdle = loop on speechBusy);
// until then images go straight to the wave output and are waited for there.
struct SoundOutput {
    // Plays a WAVE image of imageLength bytes and returns when it has ended or been stopped.
    void (*play)(uint8_t* image, size_t imageLength) = nullptr;
    // Returns when no sound is playing any more (or a key stopped it).
    void (*waitIdle)() = nullptr;
};
void setSoundOutput(const SoundOutput& output);

}  // namespace tlTradut
