/*
 * Loads the front end's data in a fixed order and runs one text through every stage. loadFrontEnd
 * first frees the old rules and diphone list, so a failed load leaves none loaded. It then reads
 * the five files and stops at the first failure. textToMbrolaLines feeds each stage's output to
 * the next.
 */
#include "voice/uttsFront.h"

#include "voice/uttsInic.h"
#include "voice/uttsPortug.h"
#include "voice/uttsPreproc.h"
#include "voice/uttsProsodia.h"
#include "voice/uttsText.h"

namespace uttsFront {

DataFiles dataFilesIn(const std::string& folder) {
    // A folder without a final "/" gets one, so "data" and "data/" give the same paths; an empty
    // folder gives bare file names.
    const std::string f = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    return {f + "portug.nrl", f + "portug.exc", f + "portug.abr", f + "portug.pro",
            f + "portug.dfn"};
}

bool loadFrontEnd(const DataFiles& files, std::string& error) {
    error.clear();
    uttsInic::freeVoiceRules();
    uttsProsodia::freeDiphoneList();
    // Each later file is read only when the earlier ones loaded, so error holds the message of the
    // first failure only; messages with accents go through uttsText::cp.
    if (!uttsInic::loadLanguageData(files.rules, files.exceptions))
        error = uttsText::cp("Erro na base de dados de português");
    else if (!uttsPreproc::loadAbbreviations(files.abbreviations))
        error = "Erro no arquivo de abreviaturas";
    else if (!uttsProsodia::loadProsody(files.prosody))
        error = uttsText::cp("Erro na configuração da prosódia");
    else if (!uttsProsodia::loadDiphoneList(files.diphones))
        error = "Erro na lista de difones";
    return error.empty();
}

std::vector<std::string> textToMbrolaLines(const std::string& text, double durationFactor,
                                           double pitchFactor) {
    const std::string words = uttsPreproc::preprocessText(text);
    const auto tokens = uttsProsodia::tokenizeText(words);
    const auto patterned = uttsProsodia::assignPitchPatterns(tokens, true);
    const auto phonemes = uttsPortug::transcribeUtterance(patterned);
    return uttsProsodia::buildMbrolaLines(phonemes, durationFactor, pitchFactor);
}

}  // namespace uttsFront
