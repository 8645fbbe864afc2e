/*
 * Reads a diphone database file whole into one Database and checks it before use. The 44-byte
 * header must carry the eight-byte tag, version 1, and counts whose sizes add up to exactly the
 * file's length. After the header come the info text, the eight-byte phoneme names, the 32-byte
 * unit records, the marks and the 16-bit samples. Each record becomes a Unit whose pointers refer
 * into the same Database's marks and samples vectors, and the pair table maps a left and right
 * phoneme index to that unit.
 */
#include "database.h"

#include <cstring>
#include <fstream>

namespace mbrsynth {
namespace {

// Little-endian reads; the top byte is widened to uint32_t first so that shifting it by 24 cannot
// reach an int's sign bit.
uint32_t u32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// A record holds two 16-bit phoneme indices, then seven 32-bit fields: first sample, length,
// start, boundary, end, first mark and mark count.
constexpr size_t kHeader = 44, kRecord = 32;

// Checks that every unit lies inside the blocks and its cut points and marks inside the unit.
bool unitFits(const Database& db, const unsigned char* r, uint32_t phonemes, std::string& why) {
    uint32_t first = u32(r + 4), length = u32(r + 8);
    uint32_t start = u32(r + 12), boundary = u32(r + 16), end = u32(r + 20);
    uint32_t firstMark = u32(r + 24), markCount = u32(r + 28);
    bool ok = u16(r) < phonemes && u16(r + 2) < phonemes &&
              uint64_t(first) + length <= db.samples.size() && start <= boundary &&
              boundary <= end && end <= length &&
              uint64_t(firstMark) + markCount <= db.marks.size();
    // Only the low 30 bits of a mark are its offset; the voiced and silent flag bits are masked
    // off before the offset is compared with the unit's length.
    for (uint32_t m = 0; ok && m < markCount; ++m)
        ok = (db.marks[firstMark + m] & kMarkOffset) < length;
    if (!ok) why = "unit out of bounds";
    return ok;
}

}  // namespace

int Database::phonemeIndex(const std::string& name) const {
    for (size_t i = 0; i < phonemes.size(); ++i)
        if (phonemes[i] == name) return int(i);
    return -1;
}

// The table is row-major by left phoneme: with 40 phonemes, the pair 3 and 5 is entry 3*40+5 =
// 125.
const Unit* Database::unit(int left, int right) const {
    if (left < 0 || right < 0) return nullptr;
    int32_t u = table[size_t(left) * phonemes.size() + size_t(right)];
    return u < 0 ? nullptr : &units[size_t(u)];
}

bool loadDatabase(const std::string& path, Database& db, std::string& why) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        why = "cannot open database " + path;
        return false;
    }
    std::vector<unsigned char> all((std::istreambuf_iterator<char>(f)),
                                   std::istreambuf_iterator<char>());
    if (all.size() < kHeader || std::memcmp(all.data(), "SNDIPH16", 8) != 0 || u32(&all[8]) != 1) {
        why = "not a diphone database: " + path;
        return false;
    }
    const unsigned char* h = all.data();
    // Header fields from byte 12: rate, pitch, then the counts of phonemes, records, marks,
    // samples and info bytes.
    uint64_t P = u32(h + 20), D = u32(h + 24), M = u32(h + 28), S = u32(h + 32), I = u32(h + 36);
    // For 2 phonemes, 1 record, 3 marks, 100 samples and no info text, the file must be
    // 44+16+32+12+200 = 304 bytes.
    uint64_t need = kHeader + I + P * 8 + D * kRecord + M * 4 + S * 2;
    if (P == 0 || P > 256 || all.size() != need) {
        why = "database size does not match its header: " + path;
        return false;
    }
    db = Database{};
    db.path = path;
    db.rate = u32(h + 12);
    db.pitch = u32(h + 16);
    if (db.rate < 8000 || db.rate > 48000 || db.pitch < 40 || db.pitch > 600) {
        why = "database rate or pitch out of range";
        return false;
    }
    const unsigned char* p = h + kHeader;
    db.info.assign(reinterpret_cast<const char*>(p), I);
    p += I;
    // A name fills up to eight bytes and need not end in a zero byte; strnlen stops at the first
    // zero or after eight bytes.
    for (uint64_t i = 0; i < P; ++i, p += 8)
        db.phonemes.emplace_back(reinterpret_cast<const char*>(p),
                                 strnlen(reinterpret_cast<const char*>(p), 8));
    const unsigned char* records = p;
    p += D * kRecord;
    db.marks.resize(M);
    for (uint64_t i = 0; i < M; ++i, p += 4) db.marks[i] = u32(p);
    db.samples.resize(S);
    std::memcpy(db.samples.data(), p, S * 2);  // little-endian host
    db.table.assign(P * P, -1);
    for (uint64_t i = 0; i < D; ++i) {
        const unsigned char* r = records + i * kRecord;
        if (!unitFits(db, r, uint32_t(P), why)) return false;
        Unit u;
        u.samples = db.samples.data() + u32(r + 4);
        u.length = u32(r + 8);
        u.start = u32(r + 12);
        u.boundary = u32(r + 16);
        u.end = u32(r + 20);
        u.marks = db.marks.data() + u32(r + 24);
        u.markCount = u32(r + 28);
        // A later record for the same pair overwrites this entry, so the earlier unit stays in
        // units but is no longer found through unit().
        db.table[u16(r) * P + u16(r + 2)] = int32_t(db.units.size());
        db.units.push_back(u);
    }
    // The silence phoneme is required, since its index is kept in silence for later use.
    db.silence = db.phonemeIndex("_");
    if (db.silence < 0) {
        why = "database has no silence phoneme";
        return false;
    }
    return true;
}

}  // namespace mbrsynth
