// The program's command line, the GNU way: --help and --version answer and end; "--" ends the
// options, so a file whose name starts with "-" plays after it (or as ./-name).
#pragma once

#include <string>
#include <vector>

namespace SonaTeca {

struct CommandLine {
    enum class Action { run, help, version, error };
    Action action = Action::run;
    std::vector<std::string> files;  // the media file first; further ones are ignored
    std::string error;               // for Action::error: what was wrong (UTF-8)
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// UTF-8 texts for standard output.
std::string helpText(const std::string& programName);
std::string versionText(const std::string& version);

}  // namespace SonaTeca
