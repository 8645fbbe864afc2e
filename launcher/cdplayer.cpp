// The audio CD player: one-key commands on the alias unidcd, and the live position line after
// every command that starts playing.
#include "launcher/cdplayer.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "console/tlcrt.h"
#include "launcher/media.h"
#include "launcher/spoken_media.h"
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
    "  Ctrl+K - posi\xE7\xE3o       Ctrl+L - dura\xE7\xE3o da faixa   Ctrl+R - repete",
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

// The track now playing in words; a beep when playing did not start (no such track).
void sayTrackPlayed(uint32_t code, int32_t track) {
    if (code == 0)
        sayTrack(track);
    else
        tlwin::beepSound();
}

void nextTrack() {
    int32_t count = numberAfter("status unidcd number of tracks");
    int32_t track = numberAfter("status unidcd current track") + 1;
    // The click at once: starting a track can take the drive a while.
    if (track <= count) tlwin::clickSound();
    sendMci("stop unidcd");
    if (track <= count) lastMciResult = sendMci("play unidcd from " + std::to_string(track));
    sayTrackPlayed(track <= count ? lastMciResult : 1, track);
}

void previousTrack() {
    int32_t track = numberAfter("status unidcd current track") - 1;
    if (track > 0) tlwin::clickSound();
    sendMci("stop unidcd");
    uint32_t code = 1;
    if (track > 0) code = sendMci("play unidcd from " + std::to_string(track));
    sayTrackPlayed(code, track);
}

void repeatTrack() {
    sendMci("status unidcd current track");
    std::string track = mciReply();
    sendMci("stop unidcd");
    uint32_t code = sendMci("play unidcd from " + track);
    sayTrackPlayed(code, std::atoi(track.c_str()));
}

void chooseTrack() {
    lastMciResult = sendMci("stop unidcd");
    TlCrt::write("Informe o n\xFAmero da faixa : ");
    TlCrt::flush();
    tlwin::playMessage("KTINFNUM");
    // Empty after Esc: the device refuses the command and nothing plays.
    std::string track;
    tlwin::readLineSpoken(track);
    uint32_t code = sendMci("play unidcd from " + track);
    sayTrackPlayed(code, std::atoi(track.c_str()));
}

// Ctrl+K: the track and the time played in it; Ctrl+L: the current track's length.
void sayWhere(bool length) {
    sendMci("set unidcd time format tmsf");
    if (sendMci("status unidcd position") != 0) {
        tlwin::beepSound();
        return;
    }
    std::vector<int32_t> f = clockFields(mciReply());
    if (f.size() != 4) {
        tlwin::speakText(mciReply());
        return;
    }
    if (!length) {
        sayTrack(f[0]);
        sayClockText(mciReply());
        const std::string said = mciReply();
        tlwin::rememberSaying([said] {
            sayTrack(clockFields(said)[0]);
            sayClockText(said);
        });
        return;
    }
    if (sendMci("status unidcd length track " + std::to_string(f[0])) != 0)
        tlwin::beepSound();
    else
        sayClockText(mciReply());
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
    writeLnClock(mciReply());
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
        writeLnClock(length);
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
    tlwin::playMessage("KTAJUCDX");
}

// The state a command left, or a beep when the device refused it.
void sayDone(uint32_t code, const char* message) {
    if (code == 0)
        tlwin::playMessage(message);
    else
        tlwin::beepSound();
}

void runCommand(uint8_t key) {
    lastMciResult = 0;
    switch (key) {
        case kEnter:
        case 'L':
        case 'T':
            sayDone(sendMci("play unidcd"), "KTTOCAND");
            break;
        case 'D':
            lastMciResult = sendMci("stop unidcd");
            sayDone(lastMciResult, "KTPARADO");
            break;
        case ' ':
        case 'P':
            lastMciResult = sendMci("pause unidcd");
            sayDone(lastMciResult, "KTPAUSAD");
            break;
        case 'E':
            lastMciResult = sendMci("set unidcd door open");
            sayDone(lastMciResult, "KTGAVABR");
            break;
        case 11:  // Ctrl+K
        case 12:  // Ctrl+L
            sayWhere(key == 12);
            break;
        case tlwin::kSayAgainKey:
            if (!tlwin::sayAgain()) tlwin::beepSound();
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
        case 0:
            // The review key, or else the code goes with the rest of the queue.
            if (TlCrt::keyPressed() && tlwin::reviewKey(TlCrt::readKey()))
                tlwin::reviewScreen();
            else
                help();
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

// Keys that only say something: the position line goes on after them while the disc plays.
bool keepsPosition(uint8_t key) {
    return key == 11 || key == 12 || key == tlwin::kSayAgainKey;
}

// Says a new track when playing has gone on to it, and the end of the disc.
struct DiscWatch {
    int32_t track = 0;
    std::string mode;
    void look(const std::string& position) {
        std::vector<int32_t> f = clockFields(position);
        std::string now = quietMode("unidcd");
        if (f.size() == 4 && track != 0 && f[0] != track && now == "playing") sayTrack(f[0]);
        if (mode == "playing" && now == "stopped") tlwin::playMessage("KTFIMDIS");
        if (f.size() == 4) track = f[0];
        mode = now;
    }
};

// The position, rewritten on its line every 100 ms until a key; that key is the next command.
// The key is taken as soon as it comes: the user hears its answer without the rest of the 100 ms.
uint8_t showPosition() {
    sendMci("set unidcd time format tmsf");
    DiscWatch watch;
    do {
        lastMciResult = sendMci("status unidcd position");
        TlCrt::write(std::string(mciReply()) + "\r");
        TlCrt::flush();
        watch.look(mciReply());
    } while (!TlCrt::delayOrKey(100));
    uint8_t key = upperCaseKey(TlCrt::readKey());
    TlCrt::writeLn();
    return key;
}

uint8_t prompt() {
    TlCrt::setBackColor(4);
    TlCrt::write("Qual a op\xE7\xE3o do CDPlayer ? ");
    TlCrt::flush();
    TlCrt::setBackColor(0);
    playPrompt("KTQOPCDP");
    uint8_t key = tlwin::readKeyEcho();
    TlCrt::write(std::string(1, static_cast<char>(key)));
    TlCrt::writeLn();
    key = upperCaseKey(key);
    // The echo is let finish; an extended key has none (its code is still queued).
    if (key != 0) TlCrt::delay(500);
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
        if (startsPlaying(key) || (keepsPosition(key) && quietMode("unidcd") == "playing")) {
            key = showPosition();
            continue;
        }
        if (key == kEsc) break;
        key = prompt();
    }
    sendMci("close unidcd");
}

}  // namespace SonaTeca
