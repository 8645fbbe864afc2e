// Bringing speech up from the settings of a speed level, and down again.
#include <algorithm>
#include <iostream>

#include "console/tlcrt.h"
#include "engines/tlgamaro.h"
#include "engines/tlsapi.h"
#include "platform/files/files.h"
#include "platform/profile/profile.h"
#include "speech/builtin_voice.h"
#include "speech/settings_testing.h"
#include "speech/tlwin.h"
#include "synth/tlwav.h"

namespace tlwin {

int32_t periodPause = 0;
int32_t commaPause = 0;
int32_t colonPause = 0;

namespace {

constexpr int32_t kDefaultLevel = 3;
constexpr int32_t kEngineKindOwnRate = 4;  // the one kind that takes rates above 10
// The ranges a level's numbers are kept to: a diphone is at most 65,535 samples long; more
// than two seconds between words or five seconds at a sign leaves the user waiting for nothing.
constexpr int32_t kMostDiphoneSamples = 65535;
constexpr int32_t kMostWordPause = 22050;
constexpr int32_t kMostSignPause = 5000;

// A number that must parse to its end, else the fall-back.
int32_t numberOr(const std::string& value, int32_t fallback) {
    bool complete = false;
    const int32_t n = iniNumber(value, &complete);
    return complete ? n : fallback;
}

std::string withSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

int32_t chooseLevel(int32_t level) {
    if (level < 1) level = iniNumber(readIniSetting("TRADUTOR", "VELOCIDADE"));
    return level < 1 || level > 5 ? kDefaultLevel : level;
}

// The keys of the level are read in this order; a later level replaces all of them.
VoiceLevel loadLevel(int32_t level) {
    auto get = [level](const char* key) {
        return readIniSetting("SINTETIZADOR", key + std::to_string(level));
    };
    VoiceLevel voice;
    voice.diphoneSet = get("DIFONES").substr(0, 8);
    voice.cut = std::clamp(iniNumber(get("CORTEFON")), 0, kMostDiphoneSamples);
    voice.fewest = std::clamp(numberOr(get("SOBRAFON"), 0), 0, kMostDiphoneSamples);
    voice.wordPause = std::clamp(numberOr(get("INTERPAL"), 0), 0, kMostWordPause);
    tlwav::waveCutPeriods = iniSwitch(get("CORTAFALA"));
    tlwav::waveRaiseRate = iniSwitch(get("RAPIDINHO"));
    periodPause = std::clamp(numberOr(get("PAUSAPONTO"), 250), 0, kMostSignPause);
    commaPause = std::clamp(numberOr(get("PAUSAVIRG"), 150), 0, kMostSignPause);
    colonPause = std::clamp(numberOr(get("PAUSADOISPONTOS"), 200), 0, kMostSignPause);
    return voice;
}

// A folder holds what the system allows, not a fixed number of characters.
constexpr size_t kFolderChars = 4096;

// Whatever can still sound tells a user who cannot read the screen: the recorded message when
// its file is there, then three falling tones, which need no file at all.
void soundStartFailure(const std::string& folder) {
    for (const std::string& file :
         {withSeparator(folder) + "KTERRINI.wav",
          platform::files::programPath(platform::dataFolder()) + "/som/sonateca/KTERRINI.wav"}) {
        if (tlwav::playWaveFile(file) != 0) continue;
        while (speechBusy()) TlCrt::waitMessage();
        break;
    }
    for (int frequency : {880, 660, 440}) {
        TlCrt::playTone(frequency);
        TlCrt::delay(250);
        TlCrt::stopTone();
    }
}

// The voice cannot speak: the reason and the missing file are written on the screen and on
// standard error, the failure is heard, and the user presses Enter before the end.
[[noreturn]] void failStart(int32_t code, const std::string& folder) {
    const std::string missing = builtInVoiceMissing();
    TlCrt::writeLn("Erro de inicializa\xE7\xE3o: " + std::to_string(code));
    TlCrt::writeLn("Banco de dados de voz: " + builtInVoiceSetName());
    if (!missing.empty())
        TlCrt::writeLn("N\xE3o encontrado: " + platform::files::programPath(missing));
    std::cerr << "sonateca: erro de inicializa\u00e7\u00e3o " << code << ", banco de dados de voz "
              << builtInVoiceSetName()
              << "; n\u00e3o encontrado: " << (missing.empty() ? "?" : missing) << std::endl;
    stopBuiltInVoice();
    soundStartFailure(folder);
    TlCrt::readLn();
    TlCrt::closeConsole();
}

void startEngine() {
    const int32_t voice = iniNumber(readIniSetting("SERVFALA", "VOZ"));
    int32_t rate = iniNumber(readIniSetting("SERVFALA", "VELOCIDADE"));
    const int32_t pitch = iniNumber(readIniSetting("SERVFALA", "TOM"));
    tlgamaro::setSettingsReader(readIniSetting);
    const int32_t kind = iniNumber(readIniSetting("SERVFALA", "TIPOSAPI"));
    if (kind != kEngineKindOwnRate && rate > 10) rate = 0;
    externalEngineActive = tlsapi::engineStart(voice, rate, pitch, kind, "");
}

}  // namespace

void startSpeech(int32_t level, const std::string& folder) {
    const VoiceLevel voice = loadLevel(chooseLevel(level));
    if (const int32_t code = startBuiltInVoice(voice); code != 0) failStart(code, folder);
    messageFolder = withSeparator(folder);
    // Straight from the Windows folder's file: no start-folder file, no "@".
    commonMessageFolder = withSeparator(platform::expandFamilyFolder(
        platform::profileString(
            "TRADUTOR", "DIRLETRAS",
            platform::files::programPath(platform::dataFolder()) + "/som/letras/", "TELUVA.INI",
            kFolderChars + 1),
        "TELUVA.INI"));
    externalEngineActive = false;
    if (iniSwitch(readIniSetting("TRADUTOR", "SAPI"))) startEngine();
    TlCrt::silenceHook = stopSpeech;
}

void endSpeech() {
    while (speechBusy()) TlCrt::waitMessage();
    stopSpeech();
    if (externalEngineActive) {
        tlsapi::engineEnd();
        externalEngineActive = false;
    }
    stopBuiltInVoice();
}

namespace testing {

void resetSpeech() {
    stopBuiltInVoice();
    periodPause = commaPause = colonPause = 0;
    externalEngineActive = false;
}

}  // namespace testing
}  // namespace tlwin
