// Writes the small seed corpus of every fuzz target: seeds <source data folder> <output folder>.
// Each target gets a few well-formed inputs (and the program's own data files) to start from.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace fs = std::filesystem;

namespace {

// Output folder set by main; every seed lands in out/target/name.
fs::path out;
// Source data folder set by main, read for the program's own data files.
fs::path data;

// Creates the target's folder first; a seed of the same name is replaced, since the stream
// truncates.
void seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(out / target);
    std::ofstream(out / target / name, std::ios::binary) << bytes;
}

// Puts kSeparator between parts but not after the last, so fuzz::parts gets back the same pieces;
// {"a", "b", ""} gives "a", separator, "b", separator, so the third part is empty.
std::string joined(std::initializer_list<std::string> parts) {
    std::string all;
    for (const std::string& p : parts) {
        if (&p != parts.begin()) all += fuzz::kSeparator;
        all += p;
    }
    return all;
}

// Reads the whole file as bytes; a file that cannot be opened gives no bytes.
std::string file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Low byte first: le(16, 4) is 10 00 00 00.
std::string le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i));
    return s;
}

// High byte first, as the MIDI chunks need: be(6, 4) is 00 00 00 06.
std::string be(uint32_t v, int bytes) {
    std::string s;
    for (int i = bytes - 1; i >= 0; --i) s += char(v >> (8 * i));
    return s;
}

// PCM image with a 16-byte fmt chunk; extraChunk sits between fmt and data, and the RIFF size
// counts everything after its first 8 bytes. For wave(11025, 8, 1, tone(600)): byte rate 11025,
// block align 1, body 4+4+4+16+4+4+600 = 636, image 644 bytes.
std::string wave(uint32_t rate, uint16_t bits, uint16_t channels, const std::string& samples,
                 const std::string& extraChunk = "") {
    std::string fmt = le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * bits / 8, 4) +
                      le(channels * bits / 8, 2) + le(bits, 2);
    std::string body = "WAVEfmt " + le(16, 4) + fmt + extraChunk + "data" +
                       le(uint32_t(samples.size()), 4) + samples;
    return "RIFF" + le(uint32_t(body.size()), 4) + body;
}

// Unsigned 8-bit square wave: 168 and 88 in runs of 8, so one period is 16 samples.
std::string tone(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char(128 + ((i / 8) % 2 ? 40 : -40));
    return s;
}

// Division is 96 ticks per quarter note; each track becomes an MTrk chunk with its big-endian
// length.
std::string midi(int format, const std::vector<std::string>& tracks) {
    std::string m = "MThd" + be(6, 4) + be(format, 2) + be(uint32_t(tracks.size()), 2) + be(96, 2);
    for (const std::string& t : tracks) m += "MTrk" + be(uint32_t(t.size()), 4) + t;
    return m;
}

// The same three images go raw to wave_image and, after a first part that differs for each, to
// wave_file.
void waves() {
    std::string mono = wave(11025, 8, 1, tone(600));
    std::string stereo = wave(44100, 16, 2, tone(800));
    std::string listed = wave(22050, 8, 1, tone(300), "LIST" + le(4, 4) + "INFO");
    seed("wave_image", "mono8", mono);
    seed("wave_image", "stereo16", stereo);
    seed("wave_image", "list", listed);
    seed("wave_file", "mono8", joined({"\x01", mono}));
    seed("wave_file", "stereo16", joined({"\x02", stereo}));
    seed("wave_file", "list", joined({"", listed}));
}

void midis() {
    // Explicit lengths keep the embedded zero bytes, where a plain C string would stop at the
    // first one.
    std::string notes = std::string("\x00\x90\x3c\x40\x60\x80\x3c\x00\x00\xff\x2f\x00", 12);
    std::string tempo = std::string("\x00\xff\x51\x03\x07\xa1\x20\x00\xff\x2f\x00", 11);
    std::string smf0 = midi(0, {notes});
    std::string smf1 = midi(1, {tempo, notes});
    seed("midi", "format0", smf0);
    seed("midi", "format1", smf1);
    // Wraps the format 1 file in a RIFF RMID form as its data chunk.
    std::string rmid = "RMID" + std::string("data") + le(uint32_t(smf1.size()), 4) + smf1;
    seed("midi", "rmid", "RIFF" + le(uint32_t(rmid.size()), 4) + rmid);
}

void cues() {
    // Eight raw CD sectors of 2352 zero bytes.
    std::string bin(2352 * 8, '\0');
    seed("cue", "one_track",
         joined({"FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", bin}));
    seed("cue", "two_tracks",
         joined({"FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 00:00:04\n",
                 bin}));
}

// Named c0, c1 and so on; the last one starts with open, so the fuzz target only splits and parses
// it and never sends it.
void commands() {
    int n = 0;
    for (const char* c :
         {"status disp1 mode", "play disp1 from 0 to 2000 notify", "set cd time format tmsf",
          "seek cd to 3:0:0:0 wait", "close all", "sysinfo all quantity", "status \"a b\" length",
          "capability cdaudio can eject", "info disp1 product", "set disp1 door open",
          "status cd position track 2", "open \"x"}) {
        seed("mci_command", "c" + std::to_string(n++), c);
    }
}

void texts() {
    // TELUVA.INI.in is taken as it stands from the source data folder.
    seed("ini", "default", file(data / "TELUVA.INI.in"));
    seed("ini", "settings",
         "[VIDEO]\nTABCORES=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\nCORFUNDO=1\nCORLETRA=14\n"
         "FONTE=DejaVu Sans Mono\nALTURALETRA=20\nLARGURALETRA=10\nAMPLIF=3\n"
         "[BRAILLE]\nMODO=2\n[CDAUDIO]\nD=\"/tmp/disco.cue\"\n[TRADUTOR]\nVELOCIDADE=$7\n");
    std::string rules = file(data / "regras.rgr"), exceptions = file(data / "portug.exc");
    seed("rules", "data", joined({rules, "O menino comeu 3 maçãs, às 10h."}));
    seed("exceptions", "data", joined({exceptions, "casa bolo dois sms"}));
    // Each entry is target:file; "rules:portug.nrl" gives target voice_rules and file
    // data/voice/portug.nrl, with an empty second part.
    for (const char* name :
         {"rules:portug.nrl", "exceptions:portug.exc", "abbrev:portug.abr", "prosody:portug.pro"}) {
        std::string s = name;
        std::string target = "voice_" + s.substr(0, s.find(':'));
        seed(target, "data", joined({file(data / "voice" / s.substr(s.find(':') + 1)), ""}));
    }
    seed("voice_diphones", "pairs", joined({"_ a\na _\na s\ns a\n_ k\nk a\n", "casa"}));
    int n = 0;
    for (const char* t :
         {"\x40\x40O menino comeu 3 maçãs.", "\x40\x40Sr. Silva, 1º lugar; R$ 2,50!",
          "\x10\xf0Que horas são? 14h30 de 12/03/2024.",
          "\x40\x40XYZ qwrt... \"aspas\" (parênteses)"})
        seed("voice_text", "t" + std::to_string(n++), t);
}

void names() {
    // Names are one per line; two differ only in case, to test their 8.3 names.
    seed("names", "plain", joined({"*.mp3", "a.mp3\nMusica Longa.mp3\nmusica longa.MP3\nx.wav"}));
    seed("names", "odd", joined({"?a*.*", "caf\xc3\xa9.mp3\nlat\xe9.mp3\n\xff\xfe\nqu\"o;te"}));
    // The search target takes the whole input as its pattern, with no separator.
    seed("search", "all", "*.*");
    seed("search", "sub", "sub/*.wav");
    seed("search", "named", "semi;colon.ogg");
    seed("search", "latin", "LAT\xc9.MP3");
}

void diphones() {
    // Index records: name length, name padded with 0x7f to 8, 2-byte length, 4-byte offset.
    std::string ind, dif;
    // Each unit adds a 15-byte index record and 200 bytes of tone, so the offsets run 0, 200, up
    // to 1200; the empty fourth part makes the target use its default text.
    const char* units[] = {"#a", "a#", "aa", "ak", "as", "ka", "sa"};
    for (const char* u : units) {
        std::string name = u;
        ind += char(name.size()) + name + std::string(8 - name.size(), '\x7f');
        ind += le(200, 2) + le(uint32_t(dif.size()), 4);
        dif += tone(200);
    }
    seed("diphone_db", "small", joined({ind, dif, wave(11025, 8, 1, tone(300)), ""}));
}

// A renderer database of two phonemes ("_" and "a") and their four diphones, each unit 400
// samples of a 125 Hz wave with voiced marks every 128 samples.
void renderer() {
    // Each phoneme name is padded with zeros to 8 bytes; the explicit length keeps them.
    std::string info = "seed", names = std::string("_\0\0\0\0\0\0\0a\0\0\0\0\0\0\0", 16);
    std::string records, marks, samples;
    uint32_t markCount = 0;
    for (int left = 0; left < 2; ++left) {
        for (int right = 0; right < 2; ++right) {
            // Units 0 to 3 sit at sample offsets 0, 400, 800, 1200, and their marks start at 0, 3,
            // 6, 9.
            const int unit = left * 2 + right;
            records += le(left, 2) + le(right, 2) + le(unit * 400, 4) + le(400, 4) + le(50, 4) +
                       le(200, 4) + le(350, 4) + le(markCount, 4) + le(3, 4);
            // Positions 64, 192 and 320, each with the top bit set.
            for (uint32_t m = 0; m < 3; ++m) marks += le(0x80000000u | (64 + m * 128), 4);
            markCount += 3;
            // A period of 128 samples, at 16000 Hz 125 Hz; -3000 wraps in uint16_t but keeps its
            // two's complement bytes.
            for (int i = 0; i < 400; ++i) samples += le(uint16_t((i % 128 < 64) ? 3000 : -3000), 2);
        }
    }
    // 1600 is the four units of 400 samples; markCount is 12 by now.
    std::string header = "SNDIPH16" + le(1, 4) + le(16000, 4) + le(125, 4) + le(2, 4) + le(4, 4) +
                         le(markCount, 4) + le(1600, 4) + le(uint32_t(info.size()), 4) + le(0, 4);
    std::string db = header + info + names + records + marks + samples;
    seed("renderer", "small", joined({db, "_ 50\na 120 0 120 100 150\n_ 50\n#\na 40\n"}));
}

void keys() {
    std::string s;
    // Each event is 3 bytes; a first byte of 3 is a key press with no modifiers, for scancodes 4
    // to 39, the letters and digits.
    for (int i = 4; i < 40; ++i) s += std::string{char(3), char(i), char(0)};
    seed("keyboard", "letters", s);
    seed("keyboard_braille", "letters", s);
    // Chords: f, d, j down together, then up, then space.
    seed("keyboard_braille", "chord",
         std::string("\x00\x09\x00\x00\x07\x00\x00\x0d\x00\x02\x09\x00\x02\x07\x00\x02\x0d\x00"
                     "\x03\x2c\x00\x06\x00\x00",
                     24));
}

}  // namespace

int main(int argc, char** argv) {
    // Exits with 2 and a usage line unless given exactly two folders.
    if (argc != 3) {
        std::cerr << "seeds DATA-FOLDER OUTPUT-FOLDER\n";
        return 2;
    }
    data = argv[1];
    out = argv[2];
    // data and out must be set before these; each writes its own target folders.
    waves();
    midis();
    cues();
    commands();
    texts();
    names();
    diphones();
    keys();
    renderer();
    return 0;
}
