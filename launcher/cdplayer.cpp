// The audio CD player: one-key commands on the alias unidcd, and the live position line after
// every command that starts playing.
#include "launcher/cdplayer.h"

#include <string>

#include "console/tlcrt.h"
#include "launcher/entry.h"
#include "launcher/media.h"
#include "speech/tlwin.h"

namespace SonaTeca {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kEnter = 13;

const char* const kHelpLines[] = {
    "  L - Liga o CD-Player      D - Desliga o CD-Player",
    "  V - Volta m\xFAsica          A - Avan\xE7"
    "a m\xFAsica",
    "  R - Repetir m\xFAsica        P - Pausa m\xFAsica",
    "  E - abre gaveta do CD     F - fecha gaveta do CD",
    "  N - escolher m\xFAsica       I - Informa\xE7\xF5"
    "es sobre o dispositivo",
    "  S - estatisticas gerais   ESC - fim",
};

uint8_t upperCaseKey(uint8_t key) {
    return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 0x20) : key;
}

int32_t numberAfter(const std::string& command) {
    sendMci(command);
    return mciReplyNumber();
}

void notReady() {
    TlCrt::writeLn("O CD-Player n\xE3o est\xE1 preparado.");
    tlwin::playMessage("KTNAOACH");
}

bool ready() {
    sendMci("status unidcd ready");
    if (std::string(mciReply()) == "true") return true;
    notReady();
    return false;
}

void nextTrack() {
    int32_t count = numberAfter("status unidcd number of tracks");
    int32_t track = numberAfter("status unidcd current track") + 1;
    sendMci("stop unidcd");
    if (track <= count) lastMciResult = sendMci("play unidcd from " + std::to_string(track));
}

void previousTrack() {
    int32_t track = numberAfter("status unidcd current track") - 1;
    sendMci("stop unidcd");
    if (track > 0) sendMci("play unidcd from " + std::to_string(track));
}

void repeatTrack() {
    sendMci("status unidcd current track");
    std::string track = mciReply();
    sendMci("stop unidcd");
    sendMci("play unidcd from " + track);
}

void chooseTrack() {
    lastMciResult = sendMci("stop unidcd");
    TlCrt::write("Informe o n\xFAmero da faixa : ");
    TlCrt::flush();
    tlwin::playMessage("KTINFNUM");
    // Empty after Esc: the device refuses the command and nothing plays.
    sendMci("play unidcd from " + readEntryLine());
}

void information() {
    if (!ready()) return;
    int32_t count = numberAfter("status unidcd number of tracks");
    tlwin::writeSpoken("N\xFAmero de trilhas   ");
    tlwin::writeNumberSpoken(count);
    TlCrt::writeLn();
    sendMci("status unidcd current track");
    std::string track = mciReply();
    tlwin::writeSpoken("Trilha corrente     ");
    tlwin::writeNumberSpoken(mciReplyNumber());
    sendMci("status unidcd length track " + track);
    tlwin::writeSpoken(" com dura\xE7\xE3o de ");
    tlwin::writeLnSpoken(mciReply());
}

void statistics() {
    if (!ready()) return;
    tlwin::writeLnSpoken("Dura\xE7\xE3o das trilhas");
    int32_t count = numberAfter("status unidcd number of tracks");
    for (int32_t i = 1; i <= count; ++i) {
        sendMci("status unidcd length track " + std::to_string(i));
        std::string length = mciReply();
        tlwin::writeNumberSpoken(i);
        TlCrt::write("   ");
        TlCrt::flush();
        tlwin::writeLnSpoken(length);
        if (TlCrt::keyPressed()) break;  // the key stays queued for the prompt
    }
    TlCrt::writeLn();
}

void help() {
    while (TlCrt::keyPressed()) TlCrt::readKey();
    TlCrt::writeLn();
    TlCrt::writeLn("As opcoes do CD-Player s\xE3o : ");
    tlwin::playMessage("KTOPCCDP");
    for (const char* line : kHelpLines) TlCrt::writeLn(line);
    tlwin::playMessage("KTAJUCDP");
}

void runCommand(uint8_t key) {
    lastMciResult = 0;
    switch (key) {
        case kEnter:
        case 'L':
        case 'T':
            sendMci("play unidcd");
            break;
        case 'D':
            lastMciResult = sendMci("stop unidcd");
            break;
        case ' ':
        case 'P':
            lastMciResult = sendMci("pause unidcd");
            break;
        case 'E':
            lastMciResult = sendMci("set unidcd door open");
            break;
        case 'F':
            lastMciResult = sendMci("set unidcd door closed");
            sendMci("status unidcd number of tracks");
            tlwin::writeLnSpoken(std::string(mciReply()) + " trilhas");
            break;
        case 'A':
            nextTrack();
            break;
        case 'V':
            previousTrack();
            break;
        case 'R':
            repeatTrack();
            break;
        case 'N':
            chooseTrack();
            break;
        case 'I':
            information();
            break;
        case 'S':
            statistics();
            break;
        case kEsc:
            tlwin::playMessage("KTDESIST");
            break;
        default:
            help();
            break;
    }
}

bool startsPlaying(uint8_t key) {
    return key == kEnter || key == 'A' || key == 'L' || key == 'N' || key == 'R' || key == 'T' ||
           key == 'V';
}

// The position, rewritten on its line every 100 ms until a key; that key is the next command.
uint8_t showPosition() {
    sendMci("set unidcd time format tmsf");
    do {
        lastMciResult = sendMci("status unidcd position");
        TlCrt::write(std::string(mciReply()) + "\r");
        TlCrt::flush();
        TlCrt::delay(100);
    } while (!TlCrt::keyPressed());
    uint8_t key = upperCaseKey(TlCrt::readKey());
    TlCrt::writeLn();
    return key;
}

uint8_t prompt() {
    TlCrt::setBackColor(4);
    TlCrt::write("Qual a op\xE7\xE3o do CDPlayer ? ");
    TlCrt::flush();
    TlCrt::setBackColor(0);
    tlwin::playMessage("KTQOPCDP");
    uint8_t key = tlwin::readKeyEcho();
    TlCrt::write(std::string(1, static_cast<char>(key)));
    TlCrt::writeLn();
    key = upperCaseKey(key);
    TlCrt::delay(500);
    return key;
}

void openDrive() {
    std::string drive = tlwin::readIniSetting("SONATECA", "CD");
    if (!drive.empty())
        sendMci("open " + drive + ":\\ type cdaudio alias unidcd");
    else
        sendMci("open cdaudio alias unidcd");
    lastMciResult = sendMci("status unidcd ready");
    if (std::string(mciReply()) == "false") notReady();
    sendMci("set unidcd time format tmsf");
}

}  // namespace

void cdPlayer() {
    TlCrt::writeLn();
    openDrive();
    uint8_t key = prompt();
    for (;;) {
        runCommand(key);
        if (startsPlaying(key)) {
            key = showPosition();
            continue;
        }
        if (key == kEsc) break;
        key = prompt();
    }
    sendMci("close unidcd");
}

}  // namespace SonaTeca
