// The pure parts of the wave output: image parsing, piece sizes and pitch-period cutting.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "synth/tlwav.h"
#include "synth/tlwav_steps.h"

namespace {

// Bytes placed right before an inaccessible page: any read past their end crashes the test.
class GuardedBytes {
  public:
    // Maps one page more than the bytes need, makes that last page inaccessible and copies the
    // bytes so they end right at it. With 10 bytes and 4096-byte pages: pages_ = (10 + 4095) /
    // 4096 + 1 = 2, and the data starts at offset 4096 - 10 = 4086.
    explicit GuardedBytes(const std::vector<uint8_t>& bytes) {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        pages_ = (bytes.size() + page_ - 1) / page_ + 1;
        base_ = static_cast<uint8_t*>(mmap(nullptr, pages_ * page_, PROT_READ | PROT_WRITE,
                                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + (pages_ - 1) * page_, page_, PROT_NONE);
        // Places the data so its last byte sits just before the guard page.
        data_ = base_ + (pages_ - 1) * page_ - bytes.size();
        std::memcpy(data_, bytes.data(), bytes.size());
        size_ = bytes.size();
    }
    // Unmaps the whole region, guard page included.
    ~GuardedBytes() { munmap(base_, pages_ * page_); }
    uint8_t* data() { return data_; }
    size_t size() const { return size_; }

  private:
    size_t page_ = 0, pages_ = 0, size_ = 0;
    uint8_t* base_ = nullptr;
    uint8_t* data_ = nullptr;
};

// Writes little-endian, low byte first, as the wave format stores it.
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void putId(std::vector<uint8_t>& v, const char* id) {
    v.insert(v.end(), id, id + 4);
}

// Fields of a well-formed image, by default 6 data bytes after a 16-byte format record; each test
// overrides one or two of them. A data chunk can state more bytes than it holds, and withData
// false leaves the chunk out.
struct ImageSpec {
    const char* riff = "RIFF";
    const char* form = "WAVE";
    const char* fmt = "fmt ";
    uint32_t recordLength = 16;
    std::vector<std::pair<std::string, uint32_t>> before;  // chunks ahead of data
    const char* data = "data";
    uint32_t statedData = 6;
    uint32_t actualData = 6;
    bool withData = true;
};

// Builds the header, the format record, each extra chunk filled with 0x11 and no pad byte after an
// odd length, and then the data chunk holding the bytes 1, 2, 3 and so on.
std::vector<uint8_t> makeImage(const ImageSpec& s) {
    std::vector<uint8_t> v;
    putId(v, s.riff);
    // The RIFF total length is left at zero in every image.
    put32(v, 0);
    putId(v, s.form);
    putId(v, s.fmt);
    put32(v, s.recordLength);
    // Format tag 1; byte rate 88200 is 22050 samples times 4 bytes, and block size 4 is 2 channels
    // of 2 bytes.
    put16(v, 1);
    put16(v, 2);      // channels
    put32(v, 22050);  // rate
    put32(v, 88200);
    put16(v, 4);
    put16(v, 16);  // bits
    // 20 is the 12-byte RIFF header plus the 8-byte chunk header. The resize pads a longer record
    // with 0xEE or cuts a shorter one: a length of 14 drops the bits-per-sample field.
    v.resize(20 + s.recordLength, 0xEE);
    for (const auto& [id, length] : s.before) {
        putId(v, id.c_str());
        put32(v, length);
        v.resize(v.size() + length, 0x11);
    }
    if (s.withData) {
        putId(v, s.data);
        put32(v, s.statedData);
        for (uint32_t i = 0; i < s.actualData; ++i) v.push_back(static_cast<uint8_t>(i + 1));
    }
    return v;
}

// Collects what parseWaveImage reports; offset is where the data starts, counted from the start of
// the image.
struct Parsed {
    bool ok = false;
    uint32_t total = 0, offset = 0, length = 0;
    tlwav::WaveFormatFields format;
};

// The image sits in guarded memory, so a read past its end crashes. The offset is taken only on
// success, since data is otherwise never set by the test.
Parsed parse(const std::vector<uint8_t>& bytes) {
    GuardedBytes image(bytes);
    Parsed p;
    const uint8_t* data = nullptr;
    p.ok = tlwav::parseWaveImage(image.data(), image.size(), p.total, p.format, data, p.length);
    if (p.ok) p.offset = static_cast<uint32_t>(data - image.data());
    return p;
}

TEST(TlwavParseImage, FindsTheDataChunkWhateverTheCaseAndFormType) {
    ImageSpec s;
    s.riff = "riff";
    s.form = "AVI ";
    s.fmt = "FMT ";
    s.data = "Data";
    s.recordLength = 18;                    // a longer record is walked over
    s.before = {{"LIST", 5}, {"fact", 4}};  // odd length: no pad byte is skipped
    Parsed p = parse(makeImage(s));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.format.sampleRate, 22050u);
    EXPECT_EQ(p.format.bitsPerSample, 16);
    EXPECT_EQ(p.format.channels, 2);
    // 20 header bytes, an 18-byte record, LIST with its 8-byte header and 5 bytes, fact with 8 and
    // 4, then the 8-byte data header: 71.
    EXPECT_EQ(p.offset, 20u + 18 + 8 + 5 + 8 + 4 + 8);
    EXPECT_EQ(p.length, 6u);
    EXPECT_EQ(p.total, p.offset + 6);
}

// Each case breaks one thing in an otherwise valid image.
TEST(TlwavParseImage, RefusesWhatItCannotPlayAndNeverReadsPastTheEnd) {
    struct Case {
        const char* name;
        ImageSpec spec;
    };
    std::vector<Case> cases;
    {
        ImageSpec s;
        s.riff = "RIFX";
        cases.push_back({"no RIFF", s});
    }
    {
        ImageSpec s;
        s.fmt = "LIST";
        cases.push_back({"first chunk not fmt", s});
    }
    {
        ImageSpec s;
        s.withData = false;
        cases.push_back({"no data chunk", s});
    }
    {
        ImageSpec s;
        s.withData = false;
        s.before = {{"LIST", 3}};
        cases.push_back({"trailing chunk without data", s});
    }
    {
        ImageSpec s;
        s.recordLength = 14;
        cases.push_back({"format record too short", s});
    }
    {
        ImageSpec s;
        s.recordLength = 4000;
        s.withData = false;
        cases.push_back({"format record past the end", s});
    }
    for (auto& c : cases) EXPECT_FALSE(parse(makeImage(c.spec)).ok) << c.name;

    // A chunk length that runs far past the end (and would wrap a 32-bit offset).
    std::vector<uint8_t> v = makeImage(ImageSpec{});
    // 36 is 12 + 8 + 16: right after the default format record, ahead of the data chunk.
    const size_t listAt = 36;
    // A length of 0xFFFFFFF0 is inserted in little-endian order.
    v.insert(v.begin() + listAt, {'L', 'I', 'S', 'T', 0xF0, 0xFF, 0xFF, 0xFF});
    EXPECT_FALSE(parse(v).ok) << "huge chunk length";

    EXPECT_FALSE(parse({'R', 'I', 'F', 'F'}).ok) << "just the tag";
    uint32_t total = 0, length = 0;
    tlwav::WaveFormatFields format;
    const uint8_t* data = nullptr;
    // A null image of length zero is refused as well.
    EXPECT_FALSE(tlwav::parseWaveImage(nullptr, 0, total, format, data, length));
}

TEST(TlwavParseImage, DataLongerThanTheImagePlaysWhatIsThere) {
    ImageSpec s;
    // The chunk claims 1000 bytes while 10 follow; the parser reports only the 10.
    s.statedData = 1000;
    s.actualData = 10;
    Parsed p = parse(makeImage(s));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.length, 10u);
    EXPECT_EQ(p.total, p.offset + 10);
}

// Splits a length the way the file player does, by asking filePieceSize for each next piece.
std::vector<uint32_t> pieces(uint32_t remaining) {
    std::vector<uint32_t> out;
    while (remaining > 0) {
        uint32_t piece = tlwav::filePieceSize(remaining);
        out.push_back(piece);
        remaining -= piece;
    }
    return out;
}

TEST(TlwavPieces, FilePiecesKeepTheLastOneAboveTheMinimum) {
    using V = std::vector<uint32_t>;
    // A full piece is 65534 bytes, unless less than 256 would be left after it. 65600 would leave
    // 66, so the first piece is 65534 - 256 = 65278 and 322 remain. 65790 leaves exactly 256, so
    // it keeps a full piece.
    EXPECT_EQ(pieces(65600), (V{65278, 322}));
    EXPECT_EQ(pieces(65534), (V{65534}));
    EXPECT_EQ(pieces(200000), (V{65534, 65534, 65534, 3398}));
    EXPECT_EQ(pieces(65535), (V{65278, 257}));
    EXPECT_EQ(pieces(65789), (V{65278, 511}));
    EXPECT_EQ(pieces(65790), (V{65534, 256}));
    EXPECT_EQ(pieces(100), (V{100}));
}

// One period of 100 samples: a single peak of 250 at offset 50, a tag at offset 10 that tells
// the periods apart, otherwise a quiet ramp.
std::vector<uint8_t> periodicSignal(uint32_t n) {
    std::vector<uint8_t> v(n);
    for (uint32_t i = 0; i < n; ++i) {
        // k counts periods and o is the offset within one. The tag 20 + k % 50 differs between
        // neighbouring periods, so a period dropped or repeated shows.
        uint32_t k = i / 100, o = i % 100;
        v[i] = o == 50   ? 250
               : o == 10 ? static_cast<uint8_t>(20 + k % 50)
                         : static_cast<uint8_t>(100 + o / 4);
    }
    return v;
}

TEST(TlwavCutPeriods, KeepsAboutHalfAndThePeriod) {
    const std::vector<uint8_t> in = periodicSignal(11025);
    std::vector<uint8_t> out = in;
    // The arguments are the buffer, its length in bytes, the bits per sample and the sample rate.
    uint32_t n = tlwav::cutPitchPeriods(out.data(), 11025, 8, 11025);
    EXPECT_GT(n, 11025u * 45 / 100);
    EXPECT_LT(n, 11025u * 55 / 100);
    // Peaks (runs of 250) still follow one another about one period apart.
    std::vector<uint32_t> starts;
    // Records where each run of 250 bytes begins.
    for (uint32_t i = 0; i < n; ++i)
        if (out[i] == 250 && (i == 0 || out[i - 1] != 250)) starts.push_back(i);
    ASSERT_GT(starts.size(), 40u);
    for (size_t i = 1; i < starts.size(); ++i) {
        // Successive peaks 100 or 101 bytes apart mean whole periods were kept or dropped, never
        // cut through.
        EXPECT_GE(starts[i] - starts[i - 1], 100u) << i;
        EXPECT_LE(starts[i] - starts[i - 1], 101u) << i;
    }
    // Bytes before the first peak stay where they were.
    EXPECT_TRUE(std::equal(in.begin(), in.begin() + 251, out.begin()));
}

TEST(TlwavCutPeriods, OtherRatesSearchFurtherOn) {
    const std::vector<uint8_t> in = periodicSignal(11025);
    std::vector<uint8_t> at11025 = in, at16537 = in;
    tlwav::cutPitchPeriods(at11025.data(), 11025, 8, 11025);
    // Same input at a raised rate, which uses the wider search constants.
    uint32_t n = tlwav::cutPitchPeriods(at16537.data(), 11025, 8, 16537);
    EXPECT_GT(n, 11025u * 45 / 100);
    EXPECT_LT(n, 11025u * 55 / 100);
    // 800/320/200: the first peak is looked for from 800 on, so everything before stays.
    EXPECT_TRUE(std::equal(in.begin(), in.begin() + 851, at16537.begin()));
    // At 11025 the cutting already begins within those bytes.
    EXPECT_FALSE(std::equal(in.begin(), in.begin() + 851, at11025.begin()));
}

// Below 1000 samples nothing is removed. Sixteen-bit input still becomes one byte per sample, so
// 1998 bytes give back 999.
TEST(TlwavCutPeriods, ShortPiecesAreNotShortenedAndSixteenBitsBecomeEight) {
    std::vector<uint8_t> eight = periodicSignal(999);
    const std::vector<uint8_t> before = eight;
    EXPECT_EQ(tlwav::cutPitchPeriods(eight.data(), 999, 8, 11025), 999u);
    EXPECT_EQ(eight, before);

    std::vector<uint8_t> sixteen;
    // Samples run from -32000 upward in steps of 64.
    for (int i = 0; i < 999; ++i) put16(sixteen, static_cast<uint16_t>(int16_t(i * 64 - 32000)));
    EXPECT_EQ(tlwav::cutPitchPeriods(sixteen.data(), 1998, 16, 11025), 999u);
    for (int i = 0; i < 999; ++i)
        EXPECT_EQ(sixteen[i], static_cast<uint8_t>(((i * 64 - 32000) >> 8) ^ 0x80)) << i;
}

// Each input sits in guarded memory; the checks only ask that the call returns, never reads past
// the end and never reports more than it was given.
TEST(TlwavCutPeriods, EndsOnSilenceAndFlatOrShortInputNeitherHangsNorOverruns) {
    // All bytes 0: no peak anywhere.
    GuardedBytes flat(std::vector<uint8_t>(5000, 0));
    EXPECT_LE(tlwav::cutPitchPeriods(flat.data(), 5000, 8, 11025), 5000u);
    // Just over the minimum at the wider constants: the first search would reach past the end.
    GuardedBytes shortPiece(periodicSignal(1100));
    EXPECT_LE(tlwav::cutPitchPeriods(shortPiece.data(), 1100, 8, 16537), 1100u);
    // Loud to the very end: the tail copy stops at the end of the piece.
    GuardedBytes loud(std::vector<uint8_t>(3000, 255));
    EXPECT_LE(tlwav::cutPitchPeriods(loud.data(), 3000, 8, 11025), 3000u);
}

}  // namespace
