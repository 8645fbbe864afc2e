// The command line: options, then the media file.
#include "launcher/command_line.h"

namespace SonaTeca {

// Arguments are read from argv[1] on, and the first --help, --version or bad option returns at
// once; anything after it is not read, so "a.mp3 --help" gives help with a.mp3 already in files.
// With no arguments the action stays run and files stays empty.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Once options is false, every later argument is a file name, even "--help", "-x" or a
        // second "--".
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--help") {
            line.action = CommandLine::Action::help;
            return line;
        } else if (options && arg == "--version") {
            line.action = CommandLine::Action::version;
            return line;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            line.action = CommandLine::Action::error;
            line.error = (arg.rfind("--", 0) == 0 ? "op\u00e7\u00e3o desconhecida '" + arg + "'"
                                                  : "op\u00e7\u00e3o inv\u00e1lida '" + arg + "'");
            return line;
        } else {
            line.files.push_back(arg);
        }
    }
    return line;
}

std::string helpText(const std::string& programName) {
    // The program name is inserted twice: in the Portuguese usage line and in the English one at
    // the end.
    return "Uso: " + programName + " [ARQUIVO]\n" +
           "Acionador multim\u00eddia falado para pessoas cegas e de baixa vis\u00e3o.\n"
           "Sem ARQUIVO, sa\u00fada e mostra o menu: A toca um arquivo, T toca o atual,\n"
           "I informa o dispositivo, C aciona o CD-Player, F ou Esc termina.\n"
           "Com ARQUIVO, toca o arquivo e termina quando se sai do tocador com Esc.\n"
           "\n"
           "  --help      mostra esta ajuda e termina\n"
           "  --version   mostra a vers\u00e3o e termina\n"
           "  --          o que vem depois \u00e9 nome de arquivo (ou use ./-nome)\n"
           "\n"
           "Configura\u00e7\u00e3o: TELUVA.INI em $TELUVA_WINDIR, sen\u00e3o em\n"
           "$XDG_CONFIG_HOME/teluva, sen\u00e3o em ~/.config/teluva; sem ele valem os\n"
           "padr\u00f5es instalados junto ao programa (share/teluva).\n"
           "Segundas teclas (a \u00e1rea de trabalho toma Ctrl+Alt+F1..F12): Ctrl+Shift+F9\n"
           "revis\u00e3o de tela, Ctrl+Shift+F11 liga o braille, Ctrl+Shift+F12 desliga;\n"
           "mudam na se\u00e7\u00e3o [TECLAS] do TELUVA.INI.\n"
           "\n"
           "Usage: " +
           programName +
           " [FILE]   (a talking media launcher in Brazilian Portuguese;\n"
           "see 'man sonateca' and the README for every key in English)\n";
}

std::string versionText(const std::string& version) {
    return "sonateca " + version +
           "\n"
           "Licen\u00e7a GPLv3+: GNU GPL vers\u00e3o 3 ou posterior "
           "<https://gnu.org/licenses/gpl.html>.\n"
           "Este \u00e9 um software livre: voc\u00ea pode alter\u00e1-lo e redistribu\u00ed-lo.\n"
           "N\u00e3o h\u00e1 GARANTIA, na medida permitida pela lei.\n";
}

}  // namespace SonaTeca
