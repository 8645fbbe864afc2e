// Recorded sounds: program messages, shared words, letters, dial tones.
#pragma once

#include <string>

namespace voicebuild {

struct Paths {
    std::string data;  // the source data/ folder
    std::string out;   // share/teluva in the build tree
};

// Each returns the number of files written, or -1 after printing what went wrong.
int buildMessages(const Paths& p);
int buildWords(const Paths& p);
int buildLetters(const Paths& p);
int buildDialTones(const Paths& p);

}  // namespace voicebuild
