// Cutting one unit out of a carrier word rendered by espeak-ng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio.h"
#include "inventory.h"

namespace voicebuild {

// The espeak phoneme input for the unit between its flanks, stress on its vowel.
std::string carrierOf(const Unit& u);
// Renders the carrier at the given rate with flat pitch and cuts the unit: from the onset
// of its first phoneme (with the closure of a stop) to the end of its last one.
// Empty (with why set) when espeak's events do not show the unit.
Samples cutUnit(const Unit& u, int wordsPerMinute, std::string& why);

}  // namespace voicebuild
