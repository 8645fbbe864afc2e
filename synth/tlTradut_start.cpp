// Setting up and shutting down the diphone synthesizer.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

// Reads a folder key of TRADUTOR straight from the configuration file (default: the data folder
// beside the program; "@" stands for the family's folder), and changes into the folder to prove
// it is there. It then ends with the separator.
bool enterFolder(const char* key, const char* defaultSubfolder, std::string& folder) {
    folder = platform::expandFamilyFolder(
        platform::profileString("TRADUTOR", key, platform::dataFolder() + defaultSubfolder,
                                "TELUVA.INI", kFolderChars + 1),
        "TELUVA.INI");
    std::error_code ec;
    fs::current_path(folder, ec);
    if (ec || folder.empty()) {
        missingPath = folder;
        return false;
    }
    if (folder.back() != '/') folder += '/';
    return true;
}

bool loadIndex() {
    std::ifstream f(diphoneFolder + diphoneSetName + ".IND", std::ios::binary);
    if (!f) {
        missingPath = diphoneFolder + diphoneSetName + ".IND";
        return false;
    }
    state.index.assign(std::istreambuf_iterator<char>(f), {});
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
        state.dataFile = open((diphoneFolder + diphoneSetName + ".DIF").c_str(), O_RDONLY);
        ok = state.dataFile >= 0;
        if (!ok) missingPath = diphoneFolder + diphoneSetName + ".DIF";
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
        missingPath = diphoneFolder + "regras.rgr";
        return 2;
    }
    if (!tlinter::loadExceptions(diphoneFolder + "portug.exc")) {
        missingPath = diphoneFolder + "portug.exc";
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
