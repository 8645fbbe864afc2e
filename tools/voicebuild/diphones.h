// The built-in synthesizer's diphone databases (.IND and .DIF), one per speed level.
#pragma once

#include "sounds.h"

namespace voicebuild {

// Renders, cuts and writes DIFONESn.IND / DIFONESn.DIF into OUT/som/difones.
// False (after reporting every missing unit) when a unit the rules need could not be made.
bool buildDiphoneSet(const Paths& p, int level);

}  // namespace voicebuild
