// Start-up, the menu loop and the end of the program.
#include "launcher/sonateca.h"

#include <iostream>

#include "console/tlcrt.h"
#include "launcher/cdplayer.h"
#include "launcher/media.h"
#include "launcher/spoken_media.h"
#include "platform/files/files.h"
#include "platform/waveout/audio_device.h"
#include "speech/tlwin.h"

namespace SonaTeca {

uint8_t menuChoice = noFileChoice;
std::string currentFile;
bool deviceOpen = false;

namespace {

constexpr uint8_t kEsc = 27;

const char* const kHelpLines[] = {
    "    A - Toca um arquivo Multi-Midia",
    "    C - Acionar CD-Player",
    "    T - Toca arquivo atual",
    "    F - Fim do Sonateca",
};

uint8_t upperCaseKey(uint8_t key) {
    return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 0x20) : key;
}

// Without a sound device the program still runs, and the written warning is all a user with
// some sight (or a braille display reading standard error) can get.
void warnIfNoSound() {
    const std::string problem = platform::soundDeviceProblem();
    if (problem.empty()) return;
    TlCrt::writeLn("Aviso: nenhum dispositivo de som; o Sonateca continua sem som.");
    std::cerr << "sonateca: aviso: nenhum dispositivo de som (" << problem
              << "); o programa continua sem som" << std::endl;
}

void startUp(int argc, char** argv) {
    // The window does not exist yet: it is made 12 rows high, and Alt, F10 and Ctrl+Break
    // reach the menu as keys.
    TlCrt::checkBreak = false;
    TlCrt::screenRows = 12;
    TlCrt::clearScreen();
    TlCrt::setBackColor(1);
    TlCrt::writeLn(
        "S O N A T E C A  -  Acionador Multim\xED"
        "dia");
    TlCrt::setBackColor(0);
    tlwin::startSpeech(0, tlwin::readIniSetting("SONATECA", "DIRSONATECA"));
    if (argc > 1) {
        currentFile = quoteIfSpaced(platform::files::programPath(argv[1]));
        menuChoice = playArgumentChoice;
        TlCrt::setWindowTitle("Sonateca - " + currentFile);
    } else {
        menuChoice = noFileChoice;
        currentFile.clear();
        TlCrt::setWindowTitle("Sonateca");
        tlwin::playMessage("KTNICIAL");
    }
    // After the greeting: a device it opened proves itself at no cost.
    warnIfNoSound();
    deviceOpen = false;
}

// The second keys, as TELUVA.INI has them (desktops take Ctrl+Alt+F9, F11 and F12), on one line:
// "Ctrl+Shift+F11 / F12" when the two braille keys share their modifiers.
std::string secondKeysLine() {
    const std::string next = TlCrt::brailleNextKeyName();
    std::string off = TlCrt::brailleOffKeyName();
    const size_t plus = next.rfind('+');
    if (plus != std::string::npos && off.compare(0, plus + 1, next, 0, plus + 1) == 0)
        off.erase(0, plus + 1);
    return "    " + TlCrt::reviewKeyName() + " - Revis\xE3o de tela   " + next + " / " + off +
           " - Braille sim / n\xE3o";
}

void showHelp() {
    TlCrt::writeLn(
        "As op\xE7\xF5"
        "es s\xE3o: ");
    tlwin::playMessage("KTASOPC");
    for (const char* line : kHelpLines) TlCrt::writeLn(line);
    TlCrt::writeLn(secondKeysLine());
    tlwin::playMessage("KTAJUDA");
    tlwin::playMessage("KTAJUMEN");
}

void askOption() {
    TlCrt::setWindowTitle("Sonateca");
    TlCrt::setBackColor(1);
    TlCrt::write("Sonateca - qual a op\xE7\xE3o ? ");
    TlCrt::flush();
    TlCrt::setBackColor(0);
    playPrompt("KTQUALOP");
    menuChoice = upperCaseKey(tlwin::readKeyEcho());
    TlCrt::write(std::string(1, static_cast<char>(menuChoice)));
    TlCrt::writeLn();
}

void runOption() {
    switch (menuChoice) {
        case kEsc:
        case 'F':
            tlwin::playMessage("KTFINAL");
            break;
        case playArgumentChoice:
            openMediaFile();
            playMediaFile();
            menuChoice = 'F';
            break;
        case 'A':
            currentFile.clear();
            openMediaFile();
            playMediaFile();
            break;
        case 'T':
            playMediaFile();
            break;
        case 'C':
            cdPlayer();
            break;
        case 'I':
            reportDeviceStatus();
            break;
        case tlwin::kSayAgainKey:
            if (!tlwin::sayAgain()) tlwin::beepSound();
            break;
        default:
            // An extended key leaves its code queued: it goes with the rest, unless it is the
            // screen review's.
            if (menuChoice == 0 && TlCrt::keyPressed() && tlwin::reviewKey(TlCrt::readKey())) {
                tlwin::reviewScreen();
                break;
            }
            while (TlCrt::keyPressed()) TlCrt::readKey();
            showHelp();
            break;
    }
}

}  // namespace

void run(int argc, char** argv) {
    startUp(argc, argv);
    while (menuChoice != kEsc && menuChoice != 'F') {
        TlCrt::writeLn();
        if (menuChoice != playArgumentChoice) askOption();
        runOption();
    }
    if (deviceOpen) sendMci("close disp1");
    tlwin::endSpeech();
    TlCrt::closeConsole();
}

}  // namespace SonaTeca
