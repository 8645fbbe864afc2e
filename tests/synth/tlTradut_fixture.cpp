/*
 * Builds, for each test, a temporary folder holding letter WAVE files, a diphone index and data
 * pair and a TELUVA.INI, points TELUVA_WINDIR at it, and sends the synthesizer's output to
 * `capture` instead of a device. The file-level `captured` pointer ties that free function to the
 * running fixture's `images`: SetUp sets it before installing the output, and TearDown clears it.
 * heard joins the captured images and runs splits the result into Pieces.
 */
#include "tlTradut_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "synth/tlTradut.h"
#include "synth/tlTradut_testing.h"

namespace fs = std::filesystem;

namespace tradut_test {

namespace {

std::vector<std::vector<uint8_t>>* captured = nullptr;

// Each image must be a 44-byte 8-bit mono 11,025 Hz header and the samples it announces.
void capture(uint8_t* image, size_t length) {
    ASSERT_GE(length, 44u);
    ASSERT_LT(length, 64000u);
    // The data chunk's size, read little-endian from offset 40, where a plain 44-byte header puts
    // it.
    uint32_t data = image[40] | image[41] << 8 | image[42] << 16 | uint32_t(image[43]) << 24;
    EXPECT_EQ(data + 44, length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image), 4), "RIFF");
    // Sample rate at offset 24 and bits per sample at offset 34 of that header.
    EXPECT_EQ(image[24] | image[25] << 8, 11025);
    EXPECT_EQ(image[34], 8);
    captured->emplace_back(image + 44, image + length);
}

// Nothing plays, so the output's wait step has nothing to wait for.
void noWait() {}

// Little-endian, lowest byte first: 2 bytes for 16-bit fields, 4 for 32-bit ones.
void put(std::ofstream& f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(char(v >> (8 * i)));
}

}  // namespace

void TradutTest::SetUp() {
    tlTradut::testing::reset();
    char tmpl[] = "/tmp/tradutXXXXXX";
    root = mkdtemp(tmpl);
    letters = root / "letras";
    diphones = root / "difones";
    windows = root / "windows";
    fs::create_directories(letters);
    fs::create_directories(diphones);
    fs::create_directories(windows);
    setenv("TELUVA_WINDIR", windows.c_str(), 1);
    writeIni(letters.string(), diphones.string());
    std::ofstream(diphones / "regras.rgr");
    std::ofstream(diphones / "portug.exc");
    captured = &images;
    // Installed only after `captured` points at this fixture's images.
    tlTradut::setSoundOutput({capture, noWait});
}

void TradutTest::TearDown() {
    tlTradut::testing::reset();
    captured = nullptr;
    fs::remove_all(root);
}

void TradutTest::addDiphone(const std::string& name, int value, size_t length) {
    base[name] = std::vector<uint8_t>(length, uint8_t(value));
}

void TradutTest::writeDatabase(const std::string& setName) {
    std::ofstream ind(diphones / (setName + ".IND"), std::ios::binary);
    std::ofstream dif(diphones / (setName + ".DIF"), std::ios::binary);
    uint32_t offset = 0;
    // Each index record is a length byte, the name padded to 8 bytes with 0x7f, a 2-byte sample
    // count and a 4-byte offset into the .DIF. For example, two 1000-sample diphones get offsets 0
    // and 1000.
    for (const auto& [name, samples] : base) {  // a std::map walks in byte order
        ind.put(char(name.size()));
        std::string padded = name + std::string(8 - name.size(), '\x7f');
        ind.write(padded.data(), 8);
        put(ind, uint32_t(samples.size()), 2);
        put(ind, offset, 4);
        dif.write(reinterpret_cast<const char*>(samples.data()), samples.size());
        offset += uint32_t(samples.size());
    }
}

void TradutTest::writeLetter(int code, int value, size_t length, size_t junkBefore) {
    std::ofstream f(letters / ("_" + std::to_string(code) + ".wav"), std::ios::binary);
    f.write("RIFF", 4);
    // 36 header bytes plus the samples, plus an 8-byte chunk header and body when a LIST chunk is
    // added. For example, length 500 with junkBefore 10 gives 36 + 500 + 18 = 554.
    put(f, uint32_t(36 + length + (junkBefore ? 8 + junkBefore : 0)), 4);
    f.write("WAVEfmt ", 8);
    // A 16-byte PCM format record: mono, 11,025 Hz, one byte per frame, 8 bits.
    put(f, 16, 4);
    put(f, 1, 2);
    put(f, 1, 2);
    put(f, 11025, 4);
    put(f, 11025, 4);
    put(f, 1, 2);
    put(f, 8, 2);
    if (junkBefore) {
        f.write("LIST", 4);
        put(f, uint32_t(junkBefore), 4);
        f << std::string(junkBefore, 'j');
    }
    f.write("data", 4);
    put(f, uint32_t(length), 4);
    f << std::string(length, char(value));
}

void TradutTest::writeIni(const std::string& l, const std::string& d) {
    std::ofstream(windows / "TELUVA.INI")
        << "[TRADUTOR]\ndirLetras=" << l << "\nDIRDIFONES=" << d << "\n";
}

int TradutTest::start() {
    // Written here, so diphones added or erased after SetUp are in the files the start reads.
    writeDatabase();
    return tlTradut::startDiphoneSynth();
}

void TradutTest::speak(const std::string& phonemes, bool without) {
    tlTradut::speakPhonemes(phonemes, without);
}

std::vector<uint8_t> TradutTest::heard() const {
    std::vector<uint8_t> all;
    for (const auto& image : images) all.insert(all.end(), image.begin(), image.end());
    return all;
}

std::vector<Piece> TradutTest::runs() const {
    std::vector<Piece> out;
    std::vector<uint8_t> all = heard();
    for (size_t i = 0; i < all.size();) {
        // j stops at the first sample that differs from all[i].
        size_t j = i;
        while (j < all.size() && all[j] == all[i]) ++j;
        // Noise takes values 88..167; the test's diphones and letters never do.
        if (all[i] >= 88 && all[i] <= 167 && all[i] != 128) {
            size_t k = i;
            while (k < all.size() && all[k] >= 88 && all[k] <= 167) ++k;
            // -1 marks noise. Its run takes every value in 88..167, 128 included, so silence
            // inside a burst is folded into it.
            out.push_back({-1, k - i});
            i = k;
            continue;
        }
        // A diphone cut short ramps down to silence at its end: the ramp belongs to it.
        // (A ramp never repeats a value; the next diphone does.)
        while (all[i] < 88 && j < all.size() && all[j] > all[j - 1] && all[j] < 128 &&
               (j + 1 == all.size() || all[j + 1] != all[j]))
            ++j;
        // For example, a value-15 diphone cut to 550 samples plus its rising ramp below 128 is
        // reported as one {15, 600}.
        out.push_back({all[i], j - i});
        i = j;
    }
    return out;
}

}  // namespace tradut_test
