// Test program for the end-to-end tests of the input field and the file chooser: it runs one of
// them in the real window and writes what it returned to a file.
//   review_e2e field RESULT      a line field; after Enter, waits for one more key
//   review_e2e chooser RESULT    readFileName(7, "*.*") in the current folder
#include <fstream>
#include <string>

#include "console/tlcrt.h"
#include "platform/files/files.h"
#include "speech/tlarq.h"
#include "speech/tlwin.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    TlCrt::checkBreak = false;
    TlCrt::screenRows = 12;
    TlCrt::clearScreen();
    tlwin::startSpeech(0, "");
    // The recorded letters lie with the shared words until the built-in voice says otherwise.
    if (tlwin::letterFolder.empty()) tlwin::letterFolder = tlwin::commonMessageFolder;
    std::string result;
    if (mode == "field") {
        TlCrt::write("Texto: ");
        tlwin::readLineSpoken(result);
    } else {
        TlCrt::write("Arquivo: ");
        tlarq::readFileName(7, "*.*", result);
    }
    std::ofstream(argv[2]) << platform::files::textToUtf8(result) << "\n";
    if (mode == "field") TlCrt::readKey();  // the clipboard lives as long as the window
    tlwin::endSpeech();
    TlCrt::closeConsole();
}
