// Draws what the launcher's screen should show at a given moment, in a console window of the
// same kind, for the end-to-end test to compare with: "prompt" after the greeting, "help" after
// an unknown key. Waits for Esc.
#include <string>

#include "console/tlcrt.h"

namespace {

void prompt() {
    TlCrt::writeLn();
    TlCrt::setBackColor(1);
    TlCrt::write("Sonateca - qual a op\xE7\xE3o ? ");
    TlCrt::flush();
    TlCrt::setBackColor(0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string stage = argc > 1 ? argv[1] : "prompt";
    TlCrt::checkBreak = false;
    TlCrt::screenRows = 12;
    TlCrt::clearScreen();
    TlCrt::setBackColor(1);
    TlCrt::writeLn(
        "S O N A T E C A  -  Acionador Multim\xED"
        "dia");
    TlCrt::setBackColor(0);
    prompt();
    if (stage == "help") {
        TlCrt::writeLn("X");
        TlCrt::writeLn(
            "As op\xE7\xF5"
            "es s\xE3o: ");
        for (const char* line : {"    A - Toca um arquivo Multi-Midia", "    C - Acionar CD-Player",
                                 "    T - Toca arquivo atual", "    F - Fim do Sonateca",
                                 "    Ctrl+Shift+F9 - Revis\xE3o de tela   Ctrl+Shift+F11 / F12 - "
                                 "Braille sim / n\xE3o"})
            TlCrt::writeLn(line);
        prompt();
    }
    TlCrt::setWindowTitle("Esperado");
    while (TlCrt::readKey() != 27) {
    }
    TlCrt::closeConsole();
}
