// Writes the second voice's diphone database (mbrsynth/FORMAT.txt) and its diphone list.
#pragma once

#include "sounds.h"

namespace voicebuild {

// OUT/voz/br4 and OUT/voz/portug.dfn. False when a phoneme lacks one of its pairs with silence
// (the renderer bridges through those); other missing pairs are reported and left out of both.
bool buildVoiceDatabase(const Paths& p);

}  // namespace voicebuild
