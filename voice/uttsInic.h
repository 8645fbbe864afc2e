// uttsInic: the voice's letter rules (portug.nrl) and their table. A rule line is
// left context "(" letters ")" right context "=" phonemes separated by "&" ["|" comment].
#pragma once

#include <string>

namespace uttsInic {

struct regraVoz {
    std::string antes;    // left context, at most 5 characters
    std::string foco;     // letters the rule rewrites, at most 5
    std::string depois;   // right context, at most 5
    std::string fonemas;  // output, at most 20 (the first 11 are used)
    regraVoz* proxima = nullptr;
};

regraVoz parseRuleLine(const std::string& line);
// Reads the rules file into the table (chains by the first letter, in file order). False when
// it cannot be opened. A rule without letters would match without ever moving on: such a line
// is refused, named on standard error and in rulesFileWarnings(); blank lines are skipped.
bool loadVoiceRules(const std::string& fileName);
void freeVoiceRules();
// First rule of the chain for the character (none below code 32).
const regraVoz* ruleChain(char first);
// What the last load refused, one line each ("portug.nrl:12: ...").
const std::string& rulesFileWarnings();

// Empties the exception dictionary, loads the rules and, when they loaded, the exceptions.
bool loadLanguageData(const std::string& rulesFile, const std::string& exceptionsFile);

}  // namespace uttsInic
