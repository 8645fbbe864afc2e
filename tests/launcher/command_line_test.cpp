// The command line, the GNU way: --help and --version answer, "--" ends the options, so a file
// named like an option still plays.
#include "launcher/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using SonaTeca::CommandLine;
using Action = CommandLine::Action;

// Puts the program name first, as argv[0] is laid out for main.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "sonateca");
    return SonaTeca::parseCommandLine(static_cast<int>(args.size()), args.data());
}

// A help request wins even after a file, as in {"a.mp3", "--help"}. After "--" or behind a "./"
// prefix an option-like word is a file name, and a lone "-" is a file too.
TEST(CommandLine, OptionsFilesAndTheEndOfOptions) {
    struct Case {
        std::vector<const char*> args;
        Action action;
        std::vector<std::string> files;
    } cases[] = {
        {{}, Action::run, {}},
        {{"musica.mp3"}, Action::run, {"musica.mp3"}},
        {{"--help"}, Action::help, {}},
        {{"--version"}, Action::version, {}},
        {{"a.mp3", "--help"}, Action::help, {}},
        {{"--", "--help"}, Action::run, {"--help"}},
        {{"./--help"}, Action::run, {"./--help"}},
        {{"--", "-x.mp3", "b"}, Action::run, {"-x.mp3", "b"}},
        {{"-"}, Action::run, {"-"}},
        {{"--ajuda"}, Action::error, {}},
        {{"-h"}, Action::error, {}},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.args);
        std::string label;
        for (const char* a : c.args) label += std::string(a) + " ";
        EXPECT_EQ(line.action, c.action) << label;
        // Files are compared only for run, the one action here whose table entry lists any.
        if (c.action == Action::run) {
            EXPECT_EQ(line.files, c.files) << label;
        }
        // The error text has to name the offending argument, for example "--ajuda" or "-h".
        if (c.action == Action::error) {
            EXPECT_NE(line.error.find(c.args[0]), std::string::npos) << label;
        }
    }
}

TEST(CommandLine, HelpAndVersionTexts) {
    const std::string help = SonaTeca::helpText("sonateca");
    // Each fragment must appear somewhere in the help text. "--  " with its two spaces is the
    // option's entry, not only the word.
    for (const char* part : {"Uso: sonateca [ARQUIVO]", "--help", "--version", "--  ", "TELUVA.INI",
                             "Ctrl+Shift+F9", "[TECLAS]"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    // rfind(s, 0) == 0 requires the version text to begin with the name, the version and a
    // newline.
    EXPECT_EQ(SonaTeca::versionText("1.2").rfind("sonateca 1.2\n", 0), 0u);
}

}  // namespace
