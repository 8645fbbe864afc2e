// tllenum: numbers in Brazilian Portuguese words, spoken from recorded word files that are joined
// into one sound, so that a number sounds like one utterance.
//
// Text is Windows-1252 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tllenum {

// "zero", "vinte e um", "dois mil e quinhentos"; a group name keeps its final blank ("mil ").
std::string numberToWords(int32_t n);

// The word file code of each word of a number text: "_" and the word, "ã" and "õ" without their
// tilde, "dezessete" as "dezeset" and "centavos" as "centavs", cut to 8 characters; feminine turns a last "um" or "dois" into
// "uma" or "duas".
std::vector<std::string> wordFileCodes(const std::string& words, bool feminine);

// Plays the words of a number text as one sound (the recorded words from the letter folder,
// joined), until its end or a key.
void speakNumberWords(const std::string& words, bool feminine);

// Samples one joined sound holds.
constexpr uint32_t joinSamples = 30000;

// Receives a joined sound: a WAVE image with room for its 44-byte header, then the samples.
using JoinedSound = std::function<void(uint8_t* image, uint32_t samples)>;

// Joins the samples of the word files (8-bit mono 11,025 Hz WAVE, samples from byte 44 on) in
// order, handing over each sound before the word that would not fit in it. A missing file, or one
// shorter than its header, is left out; a word longer than a whole sound is handed over alone.
void joinWordFiles(const std::vector<std::string>& files, const JoinedSound& play);

// Plays the words of a number text as one sound (several when long), from the recorded words in
// the letter folder; returns when played or cut short by a key.
void speakNumberWords(const std::string& words, bool feminine);

}  // namespace tllenum
