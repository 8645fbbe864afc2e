// The one voice the builder listens to: espeak-ng's Brazilian Portuguese, rendered
// synchronously into memory together with its phoneme events.
#pragma once

#include <string>
#include <vector>

namespace voicebuild {

constexpr int kEspeakRate = 22050;  // what espeak-ng renders at
constexpr int kOutRate = 11025;     // what every file we write holds

struct PhonemeEvent {
    int sample;        // position of the phoneme's start, at kEspeakRate
    std::string name;  // espeak's mnemonic
};

struct Rendering {
    std::vector<short> samples;  // kEspeakRate, mono
    std::vector<PhonemeEvent> events;
};

struct Voice {
    int rate = 175;  // words per minute
    int pitch = 50;  // 0..100
    int range = 50;  // 0 = monotone
};

bool startEspeak();
// Another espeak-ng voice (or variant, "pt-br+m3") for what follows; false if it is unknown.
bool useEspeakVoice(const std::string& name);
// Text is UTF-8; when phonemes is set, [[...]] parts are espeak phoneme codes.
Rendering render(const std::string& text, const Voice& voice, bool phonemes = false);
// What is rendered, and thrown away, before a text rendered afresh.
struct LeadIn {
    std::string text;  // espeak phoneme input
    int pitch, range;  // rendered at the text's own rate
};
// `render` in a child process from the state this process's espeak-ng is in (which stays as
// it was), after the lead-in. espeak-ng carries state from one rendering to the next (its
// pitch and wave run on), so what `render` gives depends on everything rendered before; a
// process that renders only this way gets the same samples for the same text in any order.
// Empty when the child could not render.
Rendering renderAfresh(const std::string& text, const Voice& voice, const LeadIn& leadIn,
                       bool phonemes = false);

}  // namespace voicebuild
