/*
 * Runs the voice engine from one module-level state. voicePackageStart loads the renderer library,
 * initialises it on a resolved database path and loads the language data, then either opens the
 * output file or leaves output on the sound device. voicePackageSpeak turns text into renderer
 * lines and writes them one by one, draining samples after each. In file mode every read is
 * appended to the WAVE file and the header is rewritten. Otherwise reads collect in playImage and
 * are played through tlwav in pieces. voicePackageEnd finishes the file, frees the data and
 * releases the renderer.
 */
#include "voice/uttsTopaz.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/registry/registry.h"
#include "synth/tlwav.h"
#include "voice/mbrola.h"
#include "voice/minireg.h"
#include "voice/uttsFront.h"
#include "voice/uttsInic.h"
#include "voice/uttsPreproc.h"
#include "voice/uttsProsodia.h"
#include "voice/uttsTopaz_testing.h"

namespace uttsTopaz {

std::string voiceErrorText;

namespace {

// This is the sample rate of every header written; samples are 16-bit mono, so one second is 32000
// bytes.
constexpr uint32_t kRate = 16000;
// A read asks for at most this many samples, that is 32000 bytes, which is why playImage holds 44
// header bytes plus twice this count.
constexpr int kReadSamples = 16000;
constexpr uint32_t kPieceBytes = 16000;
// A final piece shorter than this is padded with zero bytes up to this length.
constexpr uint32_t kShortestPiece = 256;

struct EngineState {
    std::string outputFileName;
    bool writingToFile = false;
    std::FILE* outputFile = nullptr;
    uint32_t written = 0;  // sample bytes in the output file
    bool rendererReady = false;
    double durationFactor = 1.0;
    double pitchFactor = 1.0;
    std::string databasePath;
    int16_t readBuffer[kReadSamples];
    uint8_t playImage[44 + 2 * kReadSamples];
};
// This is the single engine instance; every call of voicePackageSpeak reuses its readBuffer and
// playImage.
EngineState state;

// The database the registry names for this database, else the name itself.
std::string databasePath(const std::string& database) {
    std::string path = database;
    minireg::readRegistryString(minireg::RegistryRoot::LocalMachine,
                                "SOFTWARE\\TCTS\\Mbrola\\databases\\" + database + "\\", path);
    if (path.empty()) {
        // A registered but empty value: the installed database of the package.
        path = platform::installedVoiceDatabase("br4");
        // If the package reports no installed database either, a fixed path is used.
        if (path.empty()) path = "/qorvel/topaztts/br4";
    }
    return path;
}

// The renderer is closed only when init succeeded, while the library is unloaded in every case;
// clearing the flag keeps a later call from closing it twice.
void releaseRenderer() {
    if (state.rendererReady) mbrola::entry.close_MBR();
    state.rendererReady = false;
    mbrola::unloadMbrola();
}

// The header always states what the file holds, so that a program ended in the middle of a
// text still leaves a valid file behind.
bool writeHeader() {
    uint8_t header[44];
    fillVoiceWaveHeader(header, kRate, 16, 1, state.written);
    // The current end is saved so that writing resumes after the data once the header at offset 0
    // is rewritten.
    long end = std::ftell(state.outputFile);
    bool ok = std::fseek(state.outputFile, 0, SEEK_SET) == 0 &&
              std::fwrite(header, 1, 44, state.outputFile) == 44 &&
              std::fflush(state.outputFile) == 0;
    // When no data follows the header yet (end at 0 or 44), the position stays right after the
    // header, where the first samples go.
    if (end > 44) std::fseek(state.outputFile, end, SEEK_SET);
    return ok;
}

bool appendToFile(const uint8_t* bytes, size_t n) {
    if (!state.outputFile || std::fwrite(bytes, 1, n, state.outputFile) != n) return false;
    // The count grows before the rewrite, so the header's data size includes this append.
    state.written += uint32_t(n);
    return writeHeader();
}

void playPiece(uint32_t fill) {
    // The piece gets its own header in the first 44 bytes of playImage, ahead of the samples
    // already copied there.
    fillVoiceWaveHeader(state.playImage, kRate, 16, 1, fill);
    tlwav::playWaveImage(state.playImage, 44 + fill);
}

// One read from the renderer; a failure is handled the same way for every read of a line.
int readSamples(bool& result) {
    int n = mbrola::entry.read_MBR(state.readBuffer, kReadSamples);
    // A count below zero or above the request is taken as no samples, which ends the drain loop.
    // The renderer is reset and the text marked failed only when it also reports an error.
    if (n < 0 || n > kReadSamples) {
        n = 0;
        if (mbrola::entry.lastError_MBR() != 0) {
            mbrola::entry.reset_MBR();
            result = false;
        }
    }
    // The result is in bytes, two per sample, so 500 samples give 1000.
    return n * 2;
}

bool loadData(const std::string& rules, const std::string& exceptions,
              const std::string& abbreviations, const std::string& prosody,
              const std::string& diphones) {
    uttsInic::freeVoiceRules();
    uttsProsodia::freeDiphoneList();
    // Files load in this order and the first failure stops the rest, which fixes which error text
    // is set.
    if (!uttsInic::loadLanguageData(rules, exceptions)) {
        voiceErrorText = "Erro na base de dados de portugu\xEAs";
        return false;
    }
    if (!uttsPreproc::loadAbbreviations(abbreviations)) {
        voiceErrorText = "Erro no arquivo de abreviaturas";
        return false;
    }
    // The prosody and diphone list files share one error text; the diphone list is read only when
    // the prosody loaded.
    if (!uttsProsodia::loadProsody(prosody) || !uttsProsodia::loadDiphoneList(diphones)) {
        voiceErrorText =
            "Erro no arquivo de pros\xF3"
            "dia";
        return false;
    }
    return true;
}

bool openOutputFile() {
    // Mode w+b truncates an existing file; the header is written at once with a data size of 0.
    state.outputFile = std::fopen(state.outputFileName.c_str(), "w+b");
    if (!state.outputFile) return false;
    state.written = 0;
    if (!writeHeader()) {
        voiceErrorText =
            "Arquivo de sa\xED"
            "da n\xE3o pode ser criado";
        std::fclose(state.outputFile);
        state.outputFile = nullptr;
        return false;
    }
    return true;
}

}  // namespace

void fillVoiceWaveHeader(uint8_t* d, uint32_t rate, uint16_t bits, uint16_t channels,
                         uint32_t size) {
    // Fields are stored little-endian byte by byte, whatever the host's order.
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + i] = uint8_t(v >> (8 * i));
    };
    auto put16 = [&](int at, uint16_t v) {
        d[at] = uint8_t(v);
        d[at + 1] = uint8_t(v >> 8);
    };
    // Block align is the number of bytes per frame; for 16-bit mono it is 2, so the byte rate is 2
    // × 16000 = 32000.
    uint16_t align = uint16_t(bits / 8 * channels);
    std::memcpy(d, "RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes, so 32000 data bytes give 32036.
    put32(4, size + 36);
    std::memcpy(d + 8, "WAVEfmt ", 8);
    // The fmt chunk is 16 bytes long, and the format tag 1 at offset 20 marks plain PCM.
    put32(16, 16);
    put16(20, 1);
    put16(22, channels);
    put32(24, rate);
    put32(28, uint32_t(align) * rate);
    put16(32, align);
    put16(34, bits);
    std::memcpy(d + 36, "data", 4);
    put32(40, size);
}

void voicePackageSetOutputFile(const std::string& fileName) {
    state.outputFileName = fileName;
}

void voicePackageSetFactors(double durationFactor, double pitchFactor) {
    state.durationFactor = durationFactor;
    state.pitchFactor = pitchFactor;
}

bool voicePackageStart(std::string database, std::string rulesFile, std::string exceptionsFile,
                       std::string abbreviationsFile, std::string prosodyFile,
                       std::string diphoneListFile) {
    if (!mbrola::loadMbrola()) return false;
    if (database.empty()) database = "br4";
    if (rulesFile.empty()) rulesFile = "portug.nrl";
    if (exceptionsFile.empty()) exceptionsFile = "portug.exc";
    if (abbreviationsFile.empty()) abbreviationsFile = "portug.abr";
    if (prosodyFile.empty()) prosodyFile = "portug.pro";
    if (diphoneListFile.empty()) diphoneListFile = "portug.dfn";
    // A renderer still open from an earlier start is closed before the new init.
    if (state.rendererReady) mbrola::entry.close_MBR();
    state.rendererReady = false;
    state.databasePath = databasePath(database);
    // The resolved path stays in state even when init fails, so testing::lastDatabasePath still
    // reports it.
    if (mbrola::entry.init_MBR(state.databasePath.data()) < 0) {
        releaseRenderer();
        return false;
    }
    state.rendererReady = true;
    mbrola::entry.setNoError_MBR(1);
    // A start that fails from here on releases the renderer at once.
    bool ok = loadData(rulesFile, exceptionsFile, abbreviationsFile, prosodyFile, diphoneListFile);
    // With no output file name, samples go to the sound device and no file is opened.
    if (ok && state.outputFileName.empty()) {
        state.writingToFile = false;
        return true;
    }
    // The file is opened only after all data loaded; a failure of either releases the renderer.
    if (ok) ok = openOutputFile();
    if (!ok) {
        releaseRenderer();
        return false;
    }
    state.writingToFile = true;
    return true;
}

bool voicePackageSpeak(const std::string& text) {
    // A text of only blanks and tabs succeeds without touching the renderer, even before any
    // start.
    if (text.find_first_not_of(" \t") == std::string::npos) return true;
    if (!state.rendererReady) return false;
    std::vector<std::string> lines =
        uttsFront::textToMbrolaLines(text, state.durationFactor, state.pitchFactor);
    // Two tlwav flags are cleared for the whole text and restored just before returning.
    bool savedRaise = tlwav::waveRaiseRate, savedCut = tlwav::waveCutPeriods;
    tlwav::waveRaiseRate = tlwav::waveCutPeriods = false;
    bool result = true;
    uint32_t fill = 0;
    mbrola::entry.reset_MBR();
    for (size_t i = 0; i < lines.size(); ++i) {
        bool last = i + 1 == lines.size();
        // Empty lines are skipped except the last, which is still written so that the flush and
        // the final drain happen.
        if (lines[i].empty() && !last) continue;
        std::string line = lines[i] + "\r\n";
        mbrola::entry.write_MBR(line.data());
        if (mbrola::entry.lastError_MBR() != 0) {
            mbrola::entry.reset_MBR();
            result = false;
        }
        // The renderer is flushed only after the last line; earlier lines are drained of whatever
        // it returns.
        if (last) mbrola::entry.flush_MBR();
        // Reads repeat until one yields no bytes; a failed read ends the loop just like an empty
        // one.
        for (int n = readSamples(result); n > 0; n = readSamples(result)) {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(state.readBuffer);
            if (state.writingToFile) {
                if (!appendToFile(bytes, size_t(n))) result = false;
                // A failed append marks the text failed, but draining and later lines go on.
                continue;
            }
            // A read that would bring the buffer to 16000 bytes or more first plays what is
            // buffered. With 15000 buffered, a 2000-byte read plays 15000 and starts a new piece
            // of 2000.
            if (fill + uint32_t(n) >= kPieceBytes) {
                playPiece(fill);
                fill = 0;
            }
            std::memcpy(state.playImage + 44 + fill, bytes, size_t(n));
            fill += uint32_t(n);
        }
    }
    if (!state.writingToFile && fill > 0) {
        // A 100-byte tail gets 156 zero bytes to reach 256 before it plays.
        if (fill < kShortestPiece) {
            std::memset(state.playImage + 44 + fill, 0, kShortestPiece - fill);
            fill = kShortestPiece;
        }
        playPiece(fill);
    }
    tlwav::waveRaiseRate = savedRaise;
    tlwav::waveCutPeriods = savedCut;
    return result;
}

void voicePackageStop() {
    // In file mode nothing is being played, so there is nothing to stop.
    if (!state.writingToFile) tlwav::stopWave();
}

bool voicePackageBusy() {
    // In file mode all output is written inside voicePackageSpeak, so busy is false.
    return !state.writingToFile && tlwav::waveBusy();
}

void voicePackageEnd() {
    if (state.writingToFile && state.outputFile) {
        // The header is written once more before the file is closed.
        writeHeader();
        std::fclose(state.outputFile);
        state.outputFile = nullptr;
    }
    uttsInic::freeVoiceRules();
    uttsProsodia::freeDiphoneList();
    releaseRenderer();
}

namespace testing {

bool writingToFile() {
    return state.writingToFile;
}
double durationFactor() {
    return state.durationFactor;
}
double pitchFactor() {
    return state.pitchFactor;
}
const std::string& lastDatabasePath() {
    return state.databasePath;
}

}  // namespace testing
}  // namespace uttsTopaz
