// The voice package's whole text front end in one call, for the engine, tools and tests:
// text -> preprocessText -> tokenizeText -> assignPitchPatterns -> transcribeUtterance ->
// buildMbrolaLines -> MBROLA input lines.
#pragma once

#include <string>
#include <vector>

namespace uttsFront {

// The front end's data files, by default portug.nrl, portug.exc, portug.abr, portug.pro and
// portug.dfn in one folder.
struct DataFiles {
    std::string rules, exceptions, abbreviations, prosody, diphones;
};
DataFiles dataFilesIn(const std::string& folder);

// Loads everything the front end reads. False when a file is missing or wrong, with the
// reason in `error` (Windows-1252): "Erro na base de dados de português" (rules or
// exceptions), "Erro no arquivo de abreviaturas", "Erro na configuração da prosódia" (the
// prosody loader has shown its own message) or "Erro na lista de difones".
bool loadFrontEnd(const DataFiles& files, std::string& error);

// One utterance (Windows-1252 text) to MBROLA input lines: "; text" comments, "name ms",
// "name ms pos% Hz", bridges "_ 50" / "y 50", and an empty line at the end of each word.
// The factors multiply every duration and every pitch target.
std::vector<std::string> textToMbrolaLines(const std::string& text, double durationFactor = 1.0,
                                           double pitchFactor = 1.0);

}  // namespace uttsFront
