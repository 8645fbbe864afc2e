// Sonateca: a talking multimedia launcher.
#include "launcher/sonateca.h"

#include <cstdio>
#include <string>

#include "launcher/command_line.h"

// Parses the arguments once, prints help or version text to stdout, prints errors to stderr, and
// otherwise passes the launcher a new argument vector.
int main(int argc, char** argv) {
    using SonaTeca::CommandLine;
    const CommandLine line = SonaTeca::parseCommandLine(argc, argv);
    switch (line.action) {
        case CommandLine::Action::help:
            std::fputs(SonaTeca::helpText("sonateca").c_str(), stdout);
            return 0;
        case CommandLine::Action::version:
            std::fputs(SonaTeca::versionText(SONATECA_VERSION).c_str(), stdout);
            return 0;
        case CommandLine::Action::error:
            std::fprintf(stderr,
                         "sonateca: %s\nUse 'sonateca --help' para mais informa\u00e7\u00f5es.\n",
                         line.error.c_str());
            // Exit code 2 marks a bad command line, apart from 0 for help and version.
            return 2;
        case CommandLine::Action::run:
            break;
    }
    // The launcher takes the media file as its first argument.
    std::string file = line.files.empty() ? std::string() : line.files.front();
    // The array ends in a null pointer. With no files, file is empty, and the count of 1 passed
    // below counts only argv[0].
    char* args[] = {argv[0], file.data(), nullptr};
    SonaTeca::run(line.files.empty() ? 1 : 2, args);
}
