// Media file playback: open a file under disp1, play it and steer it with single keys.
#include "launcher/media.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <iostream>
#include <vector>

#include "console/tlcrt.h"
#include "launcher/media_testing.h"
#include "launcher/sonateca.h"
#include "launcher/spoken_media.h"
#include "platform/mci/mci.h"
#include "platform/mci/media_libraries.h"
#include "speech/tlarq.h"
#include "speech/tlhora.h"
#include "speech/tlwin.h"

namespace SonaTeca {

uint32_t lastMciResult = 0;
int32_t seekStep = 2000;

namespace {

constexpr uint8_t kEsc = 27;

struct MediaState {
    std::array<char, 512> reply{};
    bool recording = false;
    std::vector<std::string> sent;
};
MediaState media;

const char* const kKeyHelp[] = {
    "Comandos:  espa\xE7o - pausa/toca  tab - repete  esc - termina",
    "Direita - avan\xE7"
    "a   Esquerda - recua    Cima - toca  Baixo - pausa",
    "Home - in\xED"
    "cio    End - fim",
    "F1 - ajuda   PgUp/PgDn - volume",
    "Ctrl+K - tempo   Ctrl+L - dura\xE7\xE3o   Ctrl+R - repete",
};

uint8_t upperCaseKey(uint8_t key) {
    return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 0x20) : key;
}

// "MID" in any case as the last three characters, a closing quote not counted.
bool isMidiName(std::string name) {
    if (!name.empty() && name.back() == '"') name.pop_back();
    if (name.size() < 3) return false;
    std::string last = name.substr(name.size() - 3);
    for (char& c : last) c = static_cast<char>(upperCaseKey(static_cast<uint8_t>(c)));
    return last == "MID";
}

struct PlayerState {
    // The device's mode at the last look: a change from playing to stopped that no key made is
    // the end of the file.
    std::string lastMode;
};
PlayerState player;

// Pause, read the position, seek a step away (not before the start), play. A click for the
// step; a beep when the start or the end left no room for it.
void step(bool forward) {
    sendMci("pause disp1");
    sendMci("status disp1 position");
    int64_t p = mciReplyNumber();
    int64_t target = forward ? p + seekStep : std::max<int64_t>(0, p - seekStep);
    uint32_t moved = sendMci("seek disp1 to " + std::to_string(target));
    sendMci("play disp1");
    if (moved != 0 || (!forward && p == 0))
        tlwin::beepSound();
    else
        tlwin::clickSound();
}

// Ctrl+K the time played, Ctrl+L the file's length, in words. MIDI counts in sixteenth notes:
// its time is asked for in milliseconds and the format put back for the steps.
void sayTime(bool length) {
    const bool midi = seekStep != 2000;
    if (midi) sendMci("set disp1 time format milliseconds");
    uint32_t code = sendMci(length ? "status disp1 length" : "status disp1 position");
    const int64_t ms = mciReplyNumber();
    if (midi) sendMci("set disp1 time format song pointer");
    if (code != 0) {
        tlwin::beepSound();
        return;
    }
    // To the nearest second: a length of 4,999 ms is heard as five seconds.
    tlHora::speakDuration(static_cast<uint32_t>((std::max<int64_t>(0, ms) + 500) / 1000));
}

void sayPlaying(bool playing) {
    tlwin::playMessage(playing ? "KTTOCAND" : "KTPAUSAD");
}

// The media library plays on with no sound output: the user must not think it is broken.
void warnSilentPlayback() {
    std::cerr << "sonateca: aviso: nenhuma sa\u00edda de som para a m\u00eddia; ela toca em "
                 "sil\u00eancio"
              << std::endl;
    tlwin::writeLnSpoken(
        "Aviso: sem sa\xED"
        "da de som, a m\xED"
        "dia toca em sil\xEAncio.");
}

// Waits for the next key; meanwhile says when the file has played to its end, and that there
// is no sound output when the media library found none only after playing began.
uint8_t nextKey(bool& playing) {
    while (!TlCrt::waitForKey(150)) {
        std::string mode = quietMode("disp1");
        if (platform::takeSilentPlaybackNotice()) warnSilentPlayback();
        if (player.lastMode == "playing" && mode == "stopped") {
            playing = false;
            tlwin::playMessage("KTFIMARQ");
        }
        player.lastMode = mode;
    }
    return TlCrt::readKey();
}

void pause(bool& playing) {
    lastMciResult = sendMci("pause disp1");
    playing = false;
}

void resume(bool& playing) {
    lastMciResult = sendMci("play disp1");
    playing = true;
}

void extendedKey(uint8_t code, bool& playing) {
    switch (code) {
        case 59:  // F1
            if (playing) pause(playing);
            tlwin::playMessage("KTAJUOPC");
            tlwin::playMessage("KTAJUMAI");
            break;
        case 72:  // Up
            resume(playing);
            sayPlaying(playing);
            break;
        case 80:  // Down
            pause(playing);
            sayPlaying(playing);
            break;
        case 77:  // Right
            step(true);
            break;
        case 75:  // Left
            step(false);
            break;
        case 71:  // Home
            sendMci("pause disp1");
            sendMci("seek disp1 to 0");
            tlwin::playMessage("KTINICIO");
            break;
        case 79:  // End
            sendMci("pause disp1");
            sendMci("seek disp1 to end");
            tlwin::playMessage("KTFIM");
            break;
        case 73:  // Page Up
            changeVolume(true);
            break;
        case 81:  // Page Down
            changeVolume(false);
            break;
        case 102:  // Ctrl+F9: the screen review only with Alt
            if (tlwin::reviewKey(code))
                tlwin::reviewScreen();
            else
                tlwin::playMessage("KTSEMFUN");
            break;
        default:
            tlwin::playMessage("KTSEMFUN");
            break;
    }
}

// Keys the player has beyond its own; false for a key that has no use here.
bool extraKey(uint8_t key) {
    switch (key) {
        case '+':
            changeVolume(true);
            return true;
        case '-':
            changeVolume(false);
            return true;
        case 11:  // Ctrl+K
            sayTime(false);
            return true;
        case 12:  // Ctrl+L
            sayTime(true);
            return true;
        case tlwin::kSayAgainKey:
            if (!tlwin::sayAgain()) tlwin::beepSound();
            return true;
        default:
            return false;
    }
}

// One key of the player; false after Esc.
bool playerKey(bool& playing) {
    uint8_t key = upperCaseKey(nextKey(playing));
    if (key == 0) {
        extendedKey(TlCrt::readKey(), playing);
    } else if (key == 13 || key == ' ') {
        if (playing)
            pause(playing);
        else
            resume(playing);
        sayPlaying(playing);
    } else if (key == 9) {
        // Said first: playing from the start may take the device a moment.
        tlwin::playMessage("KTINICIO");
        sendMci("play disp1 from 1");
        playing = true;
    } else if (key == kEsc) {
        lastMciResult = sendMci("stop disp1");
        return false;
    } else if (!extraKey(key)) {
        tlwin::playMessage("KTSEMFUN");
    }
    player.lastMode = quietMode("disp1");
    return true;
}

}  // namespace

const char* mciReply() {
    return media.reply.data();
}

uint32_t sendMci(const std::string& command) {
    if (media.recording) media.sent.push_back(command);
    uint32_t code = platform::MCIERR_PARAM_OVERFLOW;
    media.reply[0] = '\0';
    if (command.size() <= platform::MCI_MAX_COMMAND)
        code = platform::mciSendString(command.c_str(), media.reply.data(), media.reply.size());
    TlCrt::keyPressed();
    if (platform::takeSilentPlaybackNotice()) warnSilentPlayback();
    return code;
}

int32_t mciReplyNumber() {
    const char* p = media.reply.data();
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<int64_t>(value * 10 + (*p - '0'), 1LL << 31);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void sayMciError(uint32_t code) {
    platform::mciGetErrorString(code, media.reply.data(), 256);
    tlwin::playMessage("KTERRMCI");
    tlwin::writeLnSpoken(media.reply.data());
}

void reserveLines(int32_t n) {
    TlCrt::flush();
    int32_t column = TlCrt::whereX();
    for (int32_t i = 0; i < n; ++i) TlCrt::writeLn();
    TlCrt::flush();
    TlCrt::gotoXY(column, TlCrt::whereY() - n);
}

void openMediaFile() {
    sendMci("close disp1");
    if (currentFile.empty()) {
        // The media player's libraries load while the name is typed.
        platform::prepareMediaLibraries();
        TlCrt::writeLn("Informe nome do arquivo : ");
        tlwin::playMessage("KTDIGNOM");
        reserveLines(7);
        std::string name;
        // The file named so far is loaded meanwhile, so that the open answers at once.
        tlarq::readFileName(7, "*.*", name, platform::loadMediaFileAhead);
        TlCrt::writeLn(name);
        // A folder (Esc in its list) is nothing to play: the user gave up.
        if (name.ends_with('/')) name.clear();
        currentFile = quoteIfSpaced(name);
        if (currentFile.empty()) {
            platform::loadMediaFileAhead({});
            tlwin::playMessage("KTDESIST");
            deviceOpen = false;
            return;
        }
        TlCrt::setWindowTitle("Sonateca - " + currentFile);
    }
    seekStep = isMidiName(currentFile) ? 2 : 2000;
    lastMciResult = sendMci("open " + currentFile + " alias disp1");
    deviceOpen = lastMciResult == 0;
    if (deviceOpen && playerVolume.percent != 100) sendVolume();
    if (!deviceOpen) {
        // The user hears why (the file is missing, damaged, its name too long) before the
        // player says the device is not there.
        currentFile.clear();
        sayMciError(lastMciResult);
        return;
    }
    if (menuChoice != playArgumentChoice) tlwin::playMessage("KTOK");
}

void playMediaFile() {
    if (!deviceOpen) {
        TlCrt::writeLn("O dispositivo n\xE3o est\xE1 acess\xEDvel.");
        tlwin::playMessage("KTDISNAO");
        currentFile.clear();
        return;
    }
    uint32_t code = sendMci("play disp1 from 1");
    lastMciResult = code;
    if (code != 0) {
        sayMciError(code);
        return;
    }
    for (const char* line : kKeyHelp) TlCrt::writeLn(line);
    tlwin::playMessage("KTF1AJUD");
    player.lastMode = quietMode("disp1");
    bool playing = true;
    while (playerKey(playing)) {
    }
    tlwin::playMessage("KTOK");
}

void reportDeviceStatus() {
    TlCrt::writeLn();
    TlCrt::write("Estado do dispositivo : ");
    TlCrt::flush();
    tlwin::playMessage("KTSTATUS");
    lastMciResult = sendMci("info disp1");
    if (lastMciResult != 0) {
        sayMciError(lastMciResult);
    } else if (mciReply()[0] != '\0') {
        tlwin::writeLnSpoken(mciReply());
    } else {
        TlCrt::writeLn("OK");
        tlwin::playMessage("KTOK");
    }
    TlCrt::writeLn();
}

namespace testing {

void recordMci(bool on) {
    media = MediaState{};
    media.recording = on;
    lastMciResult = 0;
    seekStep = 2000;
    playerVolume = PlayerVolume{};
}

const std::vector<std::string>& sentMci() {
    return media.sent;
}

void setMciReply(const std::string& text) {
    size_t n = std::min(text.size(), media.reply.size() - 1);
    std::memcpy(media.reply.data(), text.data(), n);
    media.reply[n] = '\0';
}

}  // namespace testing
}  // namespace SonaTeca
