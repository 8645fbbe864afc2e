// Setting up and shutting down the diphone synthesizer.
#include <unistd.h>

#include <filesystem>

#include "platform/files/files.h"
#include "platform/profile/profile.h"
#include "synth/tlTradut_state.h"
#include "synth/tlTradut_testing.h"
#include "synth/tlinter.h"

namespace fs = std::filesystem;

namespace tlTradut {

std::string letterFolder;
std::string diphoneFolder;
std::string diphoneSetName = "DIFONES2";
std::string missingPath;
State state;

namespace {

// A folder holds what the system allows, not a fixed number of characters.
constexpr size_t kFolderChars = 4096;
// Far more diphones than any set has (a few thousand): an index beyond this is not a real one,
// and only its first records are read.
constexpr size_t kMostIndexRecords = 65536;

// Reads a folder key of TRADUTOR straight from the configuration file (default: the data folder
// beside the program; "@" stands for the family's folder), and changes into the folder to prove
// it is there. It then ends with the separator. Like every value of the file, the folder is the
// program's own text; the files layer finds it on the disk.
bool enterFolder(const char* key, const char* defaultSubfolder, std::string& folder) {
    const std::string data = platform::files::programPath(platform::dataFolder());
    folder = platform::expandFamilyFolder(
        platform::profileString("TRADUTOR", key, data + defaultSubfolder, "TELUVA.INI",
                                kFolderChars + 1),
        "TELUVA.INI");
    if (!platform::files::setCurrentFolder(folder)) {
        missingPath = platform::files::diskPath(folder);
        return false;
    }
    if (folder.back() != '/') folder += '/';
    return true;
}

bool loadIndex() {
    std::string bytes;
    if (!platform::files::readRegularFile(diphoneFolder + diphoneSetName + ".IND",
                                          kMostIndexRecords * kRecordSize, bytes)) {
        missingPath = platform::files::diskPath(diphoneFolder + diphoneSetName + ".IND");
        return false;
    }
    state.index.assign(bytes.begin(), bytes.end());
    state.indexCount = state.index.size() / kRecordSize;
    return true;
}

}  // namespace

bool openDiphoneSet() {
    state.index.clear();
    state.indexCount = 0;
    std::error_code ec;
    fs::path current = fs::current_path(ec);
    missingPath.clear();
    bool ok = enterFolder("dirLetras", "/som/letras", letterFolder) &&
              enterFolder("DIRDIFONES", "/som/difones", diphoneFolder) && loadIndex();
    if (ok) {
        state.dataFile = platform::files::openRegularFile(diphoneFolder + diphoneSetName + ".DIF");
        ok = state.dataFile >= 0;
        if (!ok) missingPath = platform::files::diskPath(diphoneFolder + diphoneSetName + ".DIF");
    }
    if (!current.empty()) fs::current_path(current, ec);
    return ok;
}

void setDiphoneParams(int32_t cutLength, int32_t minimumLength, int32_t wordPause) {
    state.cutLength = cutLength;
    state.minimumLength = minimumLength;
    state.wordPause = wordPause;
}

int32_t startDiphoneSynth() {
    if (!openDiphoneSet()) return 1;
    if (!tlinter::loadRules(diphoneFolder + "regras.rgr")) {
        missingPath = platform::files::diskPath(diphoneFolder + "regras.rgr");
        return 2;
    }
    if (!tlinter::loadExceptions(diphoneFolder + "portug.exc")) {
        missingPath = platform::files::diskPath(diphoneFolder + "portug.exc");
        return 2;
    }
    state.output = std::make_unique<uint8_t[]>(kOutputSize);
    state.fill = kHeaderSize;
    return 0;
}

void stopDiphoneSynth() {
    state.output.reset();
    tlinter::freeRules();
    if (state.dataFile >= 0) close(state.dataFile);
    state.dataFile = -1;
    state.index.clear();
    state.index.shrink_to_fit();
    state.indexCount = 0;
}

void setSoundOutput(const SoundOutput& output) {
    state.sound = output;
}

namespace testing {

void reset() {
    stopDiphoneSynth();
    state = State{};
    letterFolder.clear();
    diphoneFolder.clear();
    diphoneSetName = "DIFONES2";
    missingPath.clear();
}

}  // namespace testing

}  // namespace tlTradut
