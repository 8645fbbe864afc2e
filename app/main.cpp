// Sonateca's entry: opens the console, writes the title and waits for Esc.
#include "console/tlcrt.h"

int main() {
    TlCrt::checkBreak = false;
    TlCrt::screenRows = 12;
    TlCrt::clearScreen();
    TlCrt::setBackColor(1);
    TlCrt::writeLn(
        "S O N A T E C A  -  Acionador Multim\xED"
        "dia");
    TlCrt::setBackColor(0);
    while (TlCrt::readKey() != 27) {
    }
    TlCrt::closeConsole();
}
