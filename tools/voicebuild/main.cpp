// voicebuild: makes every sound the program plays from the texts in data/.
//   voicebuild sounds DATA OUT          messages, shared words, letters, dial tones
//   voicebuild diphones DATA OUT LEVEL  the diphone database of one speed level (1..5)
//   voicebuild voice DATA OUT           the second voice's 16 kHz database and diphone list
#include <cstdio>
#include <cstdlib>
#include <string>

#include "diphones.h"
#include "mbrola_db.h"
#include "render.h"
#include "sounds.h"

using namespace voicebuild;

namespace {

int usage() {
    std::fprintf(stderr, "usage: voicebuild sounds DATA OUT | diphones DATA OUT LEVEL | voice DATA OUT\n");
    return 2;
}

int sounds(const Paths& p) {
    int m = buildMessages(p), w = buildWords(p), l = buildLetters(p), t = buildDialTones(p);
    if (m < 0 || w < 0 || l < 0 || t < 0) return 1;
    std::printf("voicebuild: %d messages, %d words, %d letters, %d dial tones\n", m, w, l, t);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    std::string what = argv[1];
    Paths p{argv[2], argv[3]};
    if (!startEspeak()) {
        std::fprintf(stderr, "voicebuild: espeak-ng with the pt-br voice could not start\n");
        return 1;
    }
    if (what == "sounds") return sounds(p);
    if (what == "voice") return buildVoiceDatabase(p) ? 0 : 1;
    if (what == "diphones" && argc == 5) {
        int level = std::atoi(argv[4]);
        if (level < 1 || level > 5) return usage();
        return buildDiphoneSet(p, level) ? 0 : 1;
    }
    return usage();
}
