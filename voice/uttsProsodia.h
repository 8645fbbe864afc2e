// uttsProsodia: the voice's prosody. Reads portug.pro (durations, key words, pitch patterns,
// base pitch) and portug.dfn (the diphones the database renders); cuts a text into tagged
// tokens, gives each token a pitch pattern, and turns phoneme lists into MBROLA input lines.
#pragma once

#include <string>
#include <vector>

namespace uttsProsodia {

struct TChave {
    std::string palavra;  // upper case
    std::string codigo;   // at most 2 characters, upper case
};

struct TProsodia {
    std::string anterior, atual, seguinte;  // key codes, at most 3 characters; empty: any
    std::string padrao;                     // three digits, the first may be "?"
};

// How the prosody file's errors are shown: by default a message box and standard error.
using MessageHook = void (*)(const std::string& text);
void setMessageHook(MessageHook hook);  // null restores the default

// False with a message when the file is missing or wrong. The tables grow past 100
// durations, 1,000 key words and 300 patterns rather than lose lines.
bool loadProsody(const std::string& fileName);
bool loadDiphoneList(const std::string& fileName);
void freeDiphoneList();

// Entries "[" code "]" text, starting with the separator "[--]".
std::vector<std::string> tokenizeText(const std::string& text);
std::string nextToken(const std::string& text, int& pos, bool& isPunctuation);
std::string lookupKeyWord(const std::string& word);
void sortKeyWords();
// Entries "ppp|text".
std::vector<std::string> assignPitchPatterns(const std::vector<std::string>& tokens, bool useTable);
std::vector<std::string> buildMbrolaLines(const std::vector<std::string>& phonemes,
                                          double durationFactor, double pitchFactor);
int phonemeDuration(const std::string& name);
bool hasDiphone(const std::string& pair);  // "a-b", any case

int basePitch();
int pitchLevel(int digit);
int keyWordCount();
int patternCount();
int durationCount();

}  // namespace uttsProsodia
