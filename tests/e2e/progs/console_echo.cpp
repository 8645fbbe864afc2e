// Test program for the end-to-end console test (not part of the product): writes a title and
// echoes the code of every key it reads, on the screen and, one per line, to the log file named
// by its argument. F2 (0, 60) saves what the window shows next to the log as a BMP picture.
#include <cstdio>
#include <string>

#include "console/tlcrt.h"

int main(int argc, char** argv) {
    std::string log = argc > 1 ? argv[1] : "keys.log";
    TlCrt::checkBreak = false;
    TlCrt::screenRows = 12;
    TlCrt::clearScreen();
    TlCrt::writeLn("Teste do console: a \xE7 \xE3 \xE9 - digite teclas");
    TlCrt::setBackColor(4);
    TlCrt::write("Vermelho");
    TlCrt::flush();  // written text waits in the buffer: show it in its own colours
    TlCrt::setBackColor(1);
    TlCrt::writeLn();
    bool extended = false;
    for (;;) {
        uint8_t k = TlCrt::readKey();
        TlCrt::write(std::to_string(k) + " ");
        TlCrt::flush();
        if (FILE* f = std::fopen(log.c_str(), "a")) {
            std::fprintf(f, "%d\n", k);
            std::fclose(f);
        }
        if (extended && k == 60) {
            platform::saveBitmap(platform::windowImage(TlCrt::consoleWindow), log + ".bmp");
            if (FILE* f = std::fopen((log + ".saved").c_str(), "w")) std::fclose(f);
        }
        extended = !extended && k == 0;
    }
}
