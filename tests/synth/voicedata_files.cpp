// The sounds the build makes: every file the program asks for is there, is the 8-bit mono
// 11,025 Hz WAVE the players expect, and actually holds sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Root of the sound files the build installs; messages sit under sonateca/, letters and words
// under letters/, diphones under difones/.
const std::string kSom = std::string(SONATECA_BINARY_DIR) + "/share/teluva/som/";

// ok is set only once every header check passes; otherwise why holds the first check that failed
// and data stays empty.
struct Wave {
    bool ok = false;
    std::string why;
    std::vector<uint8_t> data;
};

// Little-endian read of n bytes, the last byte shifted in first: the bytes 0x11 0x2B give 0x2B11,
// which is 11025.
uint32_t le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

Wave readWave(const std::string& path) {
    Wave w;
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), {});
    // A missing file gives an empty buffer, so the open check comes first to report it as missing
    // rather than as too short.
    if (!f.is_open()) return w.why = "missing", w;
    // Below 44 bytes there is no room for the RIFF header, the format chunk and the data chunk
    // header that the checks below read.
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt ")
        return w.why = "not RIFF/WAVE", w;
    // Standard WAVE format chunk offsets: format code 1 (PCM) at 20, channel count at 22, sample
    // rate at 24, bits per sample at 34.
    if (le(&b[20], 2) != 1 || le(&b[22], 2) != 1 || le(&b[24], 4) != 11025 || le(&b[34], 2) != 8)
        return w.why = "not 8-bit mono 11,025 Hz PCM", w;
    // Number words are read from byte 44 on, so the data chunk must start there.
    if (std::string(b.begin() + 36, b.begin() + 40) != "data" || le(&b[40], 4) != b.size() - 44)
        return w.why = "data chunk not at 36 or wrong length", w;
    // Only the samples are kept, so audible and power never see header bytes.
    w.data.assign(b.begin() + 44, b.end());
    w.ok = true;
    return w;
}

// Heard: a good stretch of samples (or a tenth of a short sound) well away from silence.
bool audible(const std::vector<uint8_t>& d) {
    size_t loud = 0;
    // Samples are unsigned 8-bit around a midpoint of 128; a sample counts as loud when it lies
    // more than 12 away from it.
    for (uint8_t s : d) loud += std::abs(int(s) - 128) > 12;
    // For example, a 150-sample sound with 21 loud samples passes (210 > 150), while a 1000-sample
    // sound with 150 loud samples fails both tests.
    return loud > 200 || (loud > 20 && loud * 10 > d.size());
}

// EXPECT rather than ASSERT, so every file in a list is checked and every failure is reported in
// one run.
void expectSound(const std::string& path) {
    Wave w = readWave(path);
    EXPECT_TRUE(w.ok) << path << ": " << w.why;
    // Silence is checked only for a file that was read, since a failed read has no data.
    if (w.ok) {
        EXPECT_TRUE(audible(w.data)) << path << ": silent";
    }
}

const char* kMessages[] = {"KTNICIAL", "KTQUALOP", "KTFINAL",  "KTASOPC",  "KTAJUDA",  "KTDIGNOM",
                           "KTDESIST", "KTOK",     "KTDISNAO", "KTERRMCI", "KTAJUOPC", "KTSTATUS",
                           "KTNAOACH", "KTQOPCDP", "KTINFNUM", "KTOPCCDP", "KTAJUCDP", "KTERRINI"};

const char* kWords[] = {
    "_DEL", "_APFCPO", "_APICPO", "_CPOAPA", "_FALACI", "_FALDLG", "_VELOC", "_MENOS", "_zero",
    "_Domingo", "_Segunda", "_Terca", "_Quarta", "_Quinta", "_Sexta", "_Sabado", "_Janeiro",
    "_Feverei", "_Marco", "_Abril", "_Maio", "_Junho", "_Julho", "_Agosto", "_Setembr", "_Outubro",
    "_Novembr", "_Dezembr", "_primeir", "_de", "_e", "_hora", "_horas", "_minuto", "_minutos",
    // number words
    "_um", "_uma", "_dois", "_duas", "_tres", "_quatro", "_cinco", "_seis", "_sete", "_oito",
    "_nove", "_dez", "_onze", "_doze", "_treze", "_quatorz", "_quinze", "_dezesse", "_dezeset",
    "_dezoito", "_dezenov", "_vinte", "_trinta", "_quarent", "_cinquen", "_sessent", "_setenta",
    "_oitenta", "_noventa", "_cem", "_cento", "_duzento", "_trezent", "_quatroc", "_quinhen",
    "_seiscen", "_setecen", "_oitocen", "_novecen", "_mil", "_milhao", "_milhoes", "_bilhao",
    "_bilhoes", "_trilhao", "_trilhoe"};

TEST(VoiceData, EveryProgramMessageIsRecorded) {
    for (const char* code : kMessages) expectSound(kSom + "sonateca/" + code + ".wav");
}

TEST(VoiceData, EverySharedWordIsRecorded) {
    for (const char* code : kWords) expectSound(kSom + "letras/" + code + ".wav");
    // Letter names only for codes 65 to 90 and 97 to 122, which skips the six codes 91 to 96
    // between the two ranges.
    for (int c = 65; c <= 122; ++c)
        if (c <= 90 || c >= 97) expectSound(kSom + "letras/_FON" + std::to_string(c) + ".wav");
}

TEST(VoiceData, EveryShowableCharacterHasItsLetter) {
    // Windows-1252 leaves these codes undefined; they stay silent.
    const std::vector<int> undefined = {129, 141, 143, 144, 157};
    // Code 0 is left out; every other code needs a recorded file unless it is listed as undefined.
    for (int c = 1; c <= 255; ++c) {
        bool none = std::find(undefined.begin(), undefined.end(), c) != undefined.end();
        std::string path = kSom + "letras/_" + std::to_string(c) + ".wav";
        if (none) {
            // Undefined codes must have no file at all, not just a silent one.
            EXPECT_FALSE(std::ifstream(path).is_open()) << path;
        } else {
            expectSound(path);
        }
    }
}

// The strongest frequencies of a tone, by a plain DFT over the keypad's frequencies.
double power(const std::vector<uint8_t>& d, double freq) {
    // A single DFT bin at any frequency: samples are centred on 128 and the squared magnitude is
    // returned, so only ratios between calls matter.
    double re = 0, im = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        double a = 2 * M_PI * freq * i / 11025.0, v = int(d[i]) - 128;
        re += v * std::cos(a);
        im += v * std::sin(a);
    }
    return re * re + im * im;
}

TEST(VoiceData, DialTonesAreTheirKeypadPairs) {
    // Keys laid out row by row, so keys[r][c] names the file whose tone pairs rows[r] with
    // cols[c].
    const std::string keys[4] = {"123", "456", "789", "X0#"};
    // The standard DTMF row and column frequencies in Hz.
    const double rows[4] = {697, 770, 852, 941}, cols[3] = {1209, 1336, 1477};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            std::string path = kSom + "letras/dtmf_" + keys[r][c] + ".wav";
            Wave w = readWave(path);
            ASSERT_TRUE(w.ok) << path << ": " << w.why;
            // Each of the pair outweighs every other row and column frequency tenfold.
            for (int o = 0; o < 4; ++o) {
                if (o == r) continue;
                EXPECT_GT(power(w.data, rows[r]), 10 * power(w.data, rows[o])) << path;
            }
            for (int o = 0; o < 3; ++o) {
                if (o == c) continue;
                EXPECT_GT(power(w.data, cols[c]), 10 * power(w.data, cols[o])) << path;
            }
        }
}

}  // namespace

namespace {

// One 15-byte index record: the name length at byte 0, the name from byte 1, the sound's length as
// two bytes at 9 and its offset as four bytes at 11, both little-endian.
struct Record {
    std::string name;
    uint32_t length, offset;
};

// Byte by byte over the common length, then the shorter first.
bool inOrder(const std::string& a, const std::string& b) {
    // Bytes compare as unsigned, so codes above 127 sort after ASCII, and a prefix sorts first, so
    // "$A" comes before "$AB".
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (uint8_t(a[i]) != uint8_t(b[i])) return uint8_t(a[i]) < uint8_t(b[i]);
    return a.size() < b.size();
}

TEST(VoiceData, DiphoneIndexesAreSortedAndPointIntoTheirData) {
    for (int level = 1; level <= 5; ++level) {
        std::string base = kSom + "difones/DIFONES" + std::to_string(level);
        std::ifstream ind(base + ".IND", std::ios::binary), dif(base + ".DIF", std::ios::binary);
        ASSERT_TRUE(ind && dif) << base;
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(ind)), {});
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(dif)), {});
        // The index must hold whole records; a trailing partial record fails here.
        ASSERT_EQ(b.size() % 15, 0u) << base;
        std::vector<Record> recs;
        for (size_t i = 0; i < b.size(); i += 15) {
            // A name of 1 to 8 bytes fits in bytes 1 to 8, before the length field at 9.
            ASSERT_GE(b[i], 1);
            ASSERT_LE(b[i], 8);
            recs.push_back({std::string(b.begin() + i + 1, b.begin() + i + 1 + b[i]),
                            le(&b[i + 9], 2), le(&b[i + 11], 4)});
        }
        ASSERT_GT(recs.size(), 300u) << base;
        for (size_t i = 0; i < recs.size(); ++i) {
            const Record& r = recs[i];
            EXPECT_EQ(r.name[0], '$');
            for (char c : r.name) EXPECT_FALSE(c >= 'a' && c <= 'z') << r.name;
            if (i) {
                // inOrder is strict, so a repeated name fails as well as one out of order.
                EXPECT_TRUE(inOrder(recs[i - 1].name, r.name)) << recs[i - 1].name << " " << r.name;
            }
            // ASSERT, so a record pointing past the data stops this level before the slice below
            // is taken.
            ASSERT_LE(r.offset + r.length, data.size()) << r.name;
            std::vector<uint8_t> sound(data.begin() + r.offset, data.begin() + r.offset + r.length);
            // Units with a vowel are clearly heard; a consonant alone may be a quiet
            // fricative or a closure and its burst, but never nothing at all.
            if (r.name.find_first_of("AEIOUWY") != std::string::npos) {
                EXPECT_TRUE(audible(sound)) << base << " " << r.name;
            } else {
                // A unit without a vowel needs only a peak more than 4 from the midpoint, far less
                // than what audible demands.
                int peak = 0;
                for (uint8_t v : sound) peak = std::max(peak, std::abs(int(v) - 128));
                EXPECT_GT(peak, 4) << base << " " << r.name;
            }
        }
        // Units that must be present at every level, whatever else the set holds.
        for (const char* must : {"$A", "$PA", "$NN", "$AWTIL", "$PACIRC", "$KWA", "$TCHI"})
            EXPECT_TRUE(std::any_of(recs.begin(), recs.end(),
                                    [&](const Record& r) { return r.name == must; }))
                << base << " lacks " << must;
    }
}

}  // namespace
