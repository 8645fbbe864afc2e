/*
 * Serves the voice package through uttsTopaz. At the first need it reads the TOPAZTTS keys through
 * the reader handed in and builds the data file names. start passes those names with the converted
 * rate and pitch. speak, busy and stop each post a wake message to the console window, and busy
 * also stops the speech when a key is queued.
 */
#include "engines/tlgamaro.h"

#include "console/tlcrt.h"
#include "engines/tlgamaro_testing.h"
#include "platform/registry/registry.h"
#include "voice/minireg.h"
#include "voice/uttsTopaz.h"

namespace tlgamaro {
namespace {

constexpr uint32_t kWakeMessage = 2980;

struct BridgeState {
    SettingsReader reader = nullptr;
    bool configured = false;
    VoicePackageFiles files;
};
BridgeState state;

std::string setting(const char* key) {
    // Without a reader every key reads as empty, so the defaults apply.
    return state.reader ? state.reader("TOPAZTTS", key) : "";
}

// No DIR: the folder of the registered database file; else the package's own folder, which on
// this system is the installed voice data folder when there is one.
std::string defaultFolder() {
    std::string value;
    // The registered value loses its last three characters, e.g. D:\v\br4 gives D:\v\; a value of
    // three characters or fewer gives an empty folder.
    if (minireg::readRegistryString(minireg::RegistryRoot::LocalMachine,
                                    "SOFTWARE\\TCTS\\Mbrola\\databases\\BR4\\", value))
        return value.size() > 3 ? value.substr(0, value.size() - 3) : std::string();
    return "/qorvel/topaztts/";
}

void configure() {
    if (state.configured) return;
    // Marked before reading, so a reader set after the first need is not consulted until
    // testing::reset.
    state.configured = true;
    std::string database = setting("MBROLA_DB"), folder = setting("DIR"), base = setting("BASE");
    if (database.empty()) database = "br4";
    if (folder.empty()) folder = defaultFolder();
    if (base.empty()) base = "portug";
    // Adds one slash unless the folder already ends in a slash or backslash; an empty folder
    // becomes /.
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
    // With the defaults and folder /d/, the rules file is /d/portug.nrl and the prosody file
    // /d/portug.pro.
    std::string stem = folder + base;
    state.files = {database,      stem + ".nrl", stem + ".exc",
                   stem + ".abr", stem + ".pro", stem + ".dfn"};
}

void wake() {
    platform::postMessage(TlCrt::consoleWindow, kWakeMessage, 0, 0);
}

bool startBridge(int32_t, int32_t rate, int32_t pitch, const std::string& outputFile) {
    return voicePackageStartBridge(rate, pitch, outputFile);
}
bool busyBridge(bool) {
    return voicePackageBusyBridge();
}

const tlsapi::EngineBridge bridge = {startBridge, voicePackageSpeakBridge, busyBridge,
                                     voicePackageStopBridge, voicePackageEndBridge};

}  // namespace

void setSettingsReader(SettingsReader reader) {
    state.reader = reader;
}

const VoicePackageFiles& voicePackageFiles() {
    configure();
    return state.files;
}

bool voicePackageStartBridge(int32_t rate, int32_t pitch, const std::string& outputFile) {
    const VoicePackageFiles& f = voicePackageFiles();
    uttsTopaz::voicePackageSetOutputFile(outputFile);
    bool ok = uttsTopaz::voicePackageStart(f.database, f.rules, f.exceptions, f.abbreviations,
                                           f.prosody, f.diphones);
    // Rate 0 gives a duration factor of 0.8 and rate 3 gives 0.6; pitch 0 gives 1.0 and pitch 11
    // gives 2.0. The factors are set even when the start failed.
    uttsTopaz::voicePackageSetFactors(0.8 - rate / 15.0, (pitch + 11) / 11.0);
    return ok;
}

void voicePackageSpeakBridge(const std::string& text) {
    uttsTopaz::voicePackageSpeak(text);
    wake();
}

bool voicePackageBusyBridge() {
    bool busy = uttsTopaz::voicePackageBusy();
    // A queued key silences the speech and reports it finished; keyPressed leaves the key queued
    // for the caller.
    if (TlCrt::keyPressed()) {
        voicePackageStopBridge();
        busy = false;
    }
    wake();
    return busy;
}

void voicePackageStopBridge() {
    uttsTopaz::voicePackageStop();
    wake();
}

void voicePackageEndBridge() {
    while (voicePackageBusyBridge()) TlCrt::delay(500);
    // Reached once busy, polled every 500 ms, reports the speech finished; then the package is
    // stopped and shut down.
    voicePackageStopBridge();
    uttsTopaz::voicePackageEnd();
}

const tlsapi::EngineBridge& voicePackageBridge() {
    return bridge;
}

namespace testing {

void reset() {
    // The reader is kept; only the configuration is read again.
    state.configured = false;
    state.files = {};
}

}  // namespace testing
}  // namespace tlgamaro
