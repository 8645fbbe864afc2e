// Cutting one unit out of a carrier word rendered by espeak-ng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio.h"
#include "inventory.h"

namespace voicebuild {

// The sets of units a database holds, told apart by the first character of the index
// name. The synthesizer takes the twin its stress position and word ask for when the database
// has it, and the plain one otherwise, so a database of plain units alone still speaks.
struct UnitSet {
    char prefix;    // '$' plain (before the stress), '!' stressed, '#' after the stress
    int pitch;      // espeak-ng pitch, 0..100, rendered flat
    float gainDb;   // level against the plain set
    bool stressed;  // the carrier stresses the unit's vowel (else the flank before it)
    bool reduced;   // an unstressed a or u is said reduced ([ɐ], [ʊ]) as at a word's end
};
const std::vector<UnitSet>& unitSets();
// Whether a unit belongs in a set: the stressed and post-stress sets hold units with a vowel.
bool inSet(const Unit& u, const UnitSet& set);

// The espeak phoneme input for the unit between its flanks, stressed as the set says.
std::string carrierOf(const Unit& u, const UnitSet& set);
// Renders the carrier at the given rate with flat pitch and cuts the unit: from the onset
// of its first phoneme (with the closure of a stop) to the end of its last one, and, for a
// unit that ends in a vowel, `spare` samples more of that vowel (the synthesizer cuts them off
// an unstressed unit again). Empty (with why set) when espeak's events do not show the unit.
Samples cutUnit(const Unit& u, const UnitSet& set, int wordsPerMinute, int spare, std::string& why);

}  // namespace voicebuild
