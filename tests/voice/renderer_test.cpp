#include <cstring>
#include <fstream>
#include <numeric>
#include <set>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (its header does not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "platform/dynlib/dynlib_testing.h"
#include "renderer_fixture.h"

namespace renderer_test {
namespace {

TEST_F(Renderer, LastsTheDurationsAsked) {
    struct Case {
        const char* lines;
        int total, sounding, hz;  // ms; the part between the silences; pitch asked
    };
    const Case cases[] = {
        {"_ 100\na 250 50 120\n_ 100", 450, 250, 120},
        {"_ 100\na 60 50 200\n_ 100", 260, 60, 200},
        {"_ 50\na 900 50 110\n_ 50", 1000, 900, 110},
        {"_ 100\ns 150\na 200 50 130\n_ 100", 550, 350, 130},
        {"_ 80\nm 60 50 120\no 150 50 120\nm 80\ny 120\nd 60\ni 150 50 120\na 90\n_ 120", 910, 710,
         120},
        {"_ 100\nl 70 50 150\nee 300\nt 80\nr 40\noo 200\n_ 100", 890, 690, 150},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> s = render(c.lines);
        EXPECT_NEAR(int(s.size()), c.total * 16, 1) << c.lines;
        int period = 16000 / c.hz;
        EXPECT_NEAR(soundingLength(s), c.sounding * 16, period + 16) << c.lines;
    }
}

TEST_F(Renderer, PitchFollowsTheTargets) {
    for (int hz : {80, 110, 150, 200, 260}) {
        std::vector<int16_t> s =
            render("_ 50\na 500 0 " + std::to_string(hz) + " 100 " + std::to_string(hz) + "\n_ 50");
        for (int at : {250, 400, 500})
            EXPECT_NEAR(pitchAround(s, at * 16, hz), hz, hz * 0.03)
                << hz << " Hz at " << at << " ms";
    }
    // A rise from 100 to 200 Hz over a vowel is a straight line between the targets.
    std::vector<int16_t> s = render("_ 50\na 800 0 100 100 200\n_ 50");
    for (double f : {0.25, 0.5, 0.75}) {
        double want = 100 + 100 * f;
        EXPECT_NEAR(pitchAround(s, int((50 + 800 * f) * 16), want), want, want * 0.03) << f;
    }
    // Targets on separate phonemes (at 150 and 450 ms) are joined across the phoneme between.
    s = render("_ 50\na 200 50 100\nm 100\na 200 50 200\n_ 50");
    for (int at : {200, 400}) {
        double want = 100 + 100 * (at - 150) / 300.0;
        EXPECT_NEAR(pitchAround(s, at * 16, want), want, want * 0.03) << at;
    }
}

// Units meet in the middle of each phoneme. A click there is a sample step within 5 ms of the
// join that is more than twice the largest step of the 10 ms on either side, and
// more than 5 % of the peak.
std::vector<int> clicks(const std::vector<int16_t>& s, const std::vector<int>& joins) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    auto step = [&](int i) { return std::abs(int(s[size_t(i)]) - s[size_t(i - 1)]); };
    auto largest = [&](int from, int to) {
        int m = 0;
        for (int i = std::max(1, from); i < std::min(int(s.size()), to); ++i)
            m = std::max(m, step(i));
        return m;
    };
    std::vector<int> found;
    for (int j : joins) {
        int here = largest(j - 80, j + 80);
        int around = std::max(largest(j - 240, j - 80), largest(j + 80, j + 240));
        if (here > 2 * around && here > peak / 20) found.push_back(j);
    }
    return found;
}

TEST_F(Renderer, JoinsHaveNoClicks) {
    const char* lines[] = {"_ 100",        "b 60 50 120",   "o 120",        "m 70",
                           "y 100 50 130", "d 60",          "i 140 80 150", "a 90 50 110",
                           "_ 150",        "k 80 50 120",   "w 40",         "a 150 80 140",
                           "t 70",         "r 40",          "o 120 50 110", "_ 80",
                           "x 100 50 130", "a 110",         "v 70",         "e 130 80 150",
                           "lh 80",        "o 120 50 100",  "_ 100",        "s2 60",
                           "f 90",         "en 140 50 140", "j 80",         "un 130 50 100",
                           "nh 70",        "@ 150 50 90",   "m2 90",        "_ 100"};
    std::string text;
    std::vector<int> joins;
    int at = 0;
    for (const char* l : lines) {
        text += std::string(l) + "\n";
        int ms = std::atoi(std::strchr(l, ' ') + 1);
        // A stop's units meet in its closure, and its burst is meant to be sudden.
        if (!std::strchr("pbtdkg", l[0])) joins.push_back((at + ms / 2) * 16);
        at += ms;
    }
    std::vector<int16_t> s = render(text);
    ASSERT_EQ(int(s.size()), at * 16);
    std::vector<int> found = clicks(s, joins);
    EXPECT_TRUE(found.empty()) << found.size() << " clicks, first at " << found.front() / 16
                               << " ms";
    // The same measure finds a join that is out of step, as units laid end to end without
    // overlap-add would be: at the loudest join the signal goes on from the phase of a period that
    // makes the largest jump.
    int loudest = *std::max_element(joins.begin(), joins.end(), [&](int a, int b) {
        return std::abs(s[size_t(a)]) < std::abs(s[size_t(b)]);
    });
    int shift = 1;
    for (int k = 1; k < 140; ++k)
        if (std::abs(s[size_t(loudest - 1)] - s[size_t(loudest - k)]) >
            std::abs(s[size_t(loudest - 1)] - s[size_t(loudest - shift)]))
            shift = k;
    std::vector<int16_t> broken = s;
    for (size_t i = size_t(loudest); i < broken.size(); ++i) broken[i] = s[i - size_t(shift)];
    EXPECT_FALSE(clicks(broken, joins).empty());
}

TEST_F(Renderer, BadLinesGiveErrorsNeverACrash) {
    struct Case {
        const char* line;
        bool error;
        int samples;  // expected length of what is rendered, in ms (lines around it included)
    };
    const Case cases[] = {
        {"a", true, 200},                 // no duration
        {"a xx", true, 200},              // duration not a number
        {"a -5", true, 200},              // negative duration
        {"a 100 50", true, 200},          // position without frequency
        {"a 100 50 -3", true, 200},       // bad frequency
        {"a 100 x 120", true, 200},       // bad position
        {"qq 100", true, 200},            // unknown phoneme
        {"abcdefghijkl 100", true, 200},  // name too long
        {"a 99999999", true, 200},        // huge duration
        {"a 1e308", true, 200},           // huge duration
        {"a nan", true, 200},             // not a number
        {"a 0", false, 200},              // zero: nothing of it is heard
        {"; just a comment", false, 200},
        {"", false, 200},
        {"a 100 150 120", false, 300},      // position beyond the phoneme is held at its end
        {"a 100.5 50 120.25", false, 300},  // decimals are fine
        {"\x01\xff\x7f 10", true, 200},     // garbage
    };
    for (const Case& c : cases) {
        mbrola::entry.reset_MBR();
        write("_ 100\n" + std::string(c.line) + "\n_ 100\n");
        EXPECT_EQ(mbrola::entry.lastError_MBR() != 0, c.error) << c.line << ": " << error();
        if (c.error) {
            EXPECT_FALSE(error().empty()) << c.line;
        }
        mbrola::entry.flush_MBR();
        EXPECT_NEAR(int(drain().size()), c.samples * 16, 16) << c.line;
    }
    // reset clears the error.
    write("zz 100\n");
    EXPECT_EQ(mbrola::entry.lastError_MBR(), 3);
    EXPECT_NE(error().find("zz"), std::string::npos);
    mbrola::entry.reset_MBR();
    EXPECT_EQ(mbrola::entry.lastError_MBR(), 0);
}

TEST_F(Renderer, MissingDiphonesAreBridgedAndReportedUnlessAskedNotTo) {
    // The builder leaves out only pairs espeak cannot show; find one through the list.
    std::ifstream dfn(SONATECA_BINARY_DIR "/share/teluva/voz/portug.dfn");
    std::set<std::string> held;
    for (std::string a, b; dfn >> a;)
        if (a[0] != ';' && dfn >> b) held.insert(a + "-" + b);
    std::string missing;
    for (const char* a : {"l", "r2", "s2", "h", "m2", "rr"})
        for (const char* b : {"m", "n", "nh", "b", "d", "g", "lh", "rr", "h"})
            if (missing.empty() && !held.count(std::string(a) + "-" + b))
                missing = std::string(a) + " 80\n" + b + " 80";
    if (missing.empty()) GTEST_SKIP() << "the database holds every pair tried";
    mbrola::entry.setNoError_MBR(0);
    std::vector<int16_t> s = render("_ 50\na 100 50 120\n" + missing + "\na 100\n_ 50");
    EXPECT_EQ(mbrola::entry.lastError_MBR(), 4) << missing;
    EXPECT_NEAR(int(s.size()), 460 * 16, 1);
    mbrola::entry.setNoError_MBR(1);
    s = render("_ 50\na 100 50 120\n" + missing + "\na 100\n_ 50");
    EXPECT_EQ(mbrola::entry.lastError_MBR(), 0);
    EXPECT_NEAR(int(s.size()), 460 * 16, 1);
}

// What the process holds: its resident set; under AddressSanitizer, whose shadow memory and
// quarantine of freed blocks swell the resident set, the heap in use.
long residentKb() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
#endif
}

TEST_F(Renderer, LongInputKeepsMemorySmall) {
    // Ten thousand lines, read after each line as the voice package does.
    const char* word[] = {"p 60 50 120", "a 120 50 140", "t 60", "u 100 50 110", "_ 40"};
    mbrola::entry.reset_MBR();
    long before = residentKb();
    size_t total = 0, biggestRead = 0;
    for (int i = 0; i < 10000; ++i) {
        write(std::string(word[i % 5]) + "\r\n");
        std::vector<int16_t> got = drain();
        total += got.size();
        biggestRead = std::max(biggestRead, got.size());
    }
    mbrola::entry.flush_MBR();
    total += drain().size();
    EXPECT_EQ(mbrola::entry.lastError_MBR(), 0) << error();
    EXPECT_NEAR(double(total), 10000 / 5 * 380 * 16.0, 16);
    EXPECT_LT(biggestRead, 16000u * 2);
    EXPECT_LT(residentKb() - before, 8 * 1024);

    // All at once, then a phoneme of a minute: samples are made as they are read.
    std::string all;
    for (int i = 0; i < 10000; ++i) all += std::string(word[i % 5]) + "\n";
    before = residentKb();
    write(all + "_ 60000\n");
    mbrola::entry.flush_MBR();
    total = drainCount();
    EXPECT_NEAR(double(total), (2000 * 380 + 60000) * 16.0, 16);
    EXPECT_LT(residentKb() - before, 8 * 1024);
}

TEST_F(Renderer, FlushMarkEndsAStretchAndTheNextStartsFromSilence) {
    std::vector<int16_t> s = render("_ 50\na 100 50 120\n#\nb 50\na 100 50 120\n_ 50");
    EXPECT_NEAR(int(s.size()), 350 * 16, 2);
    // The first stretch is whole before the second one's input is flushed.
    mbrola::entry.reset_MBR();
    write("_ 50\na 100 50 120\n#\no 100 50 120\n");
    EXPECT_NEAR(int(drain().size()), 150 * 16, 2);
}

TEST_F(Renderer, AnswersItsSettingsAndDescribesItself) {
    char buf[200] = {};
    EXPECT_GT(mbrola::entry.getVersion_MBR(buf, sizeof buf), 0);
    EXPECT_GT(mbrola::entry.getDatabaseInfo_MBR(buf, sizeof buf, 0), 0);
    EXPECT_EQ(mbrola::entry.getFreq_MBR(), 16000);
    mbrola::entry.setVolumeRatio_MBR(0.5f);
    EXPECT_FLOAT_EQ(mbrola::entry.getVolumeRatio_MBR(), 0.5f);
    std::vector<int16_t> half = render("_ 50\na 200 50 120\n_ 50");
    mbrola::entry.setVolumeRatio_MBR(1.0f);
    std::vector<int16_t> full = render("_ 50\na 200 50 120\n_ 50");
    ASSERT_EQ(half.size(), full.size());
    EXPECT_NEAR(half[2000 + 40], full[2000 + 40] / 2, 2);
    mbrola::entry.setNoError_MBR(1);
    EXPECT_EQ(mbrola::entry.getNoError_MBR(), 1);
    // A renamed phoneme answers to its new name only; a clone to both.
    std::string db = databasePath();
    char rename[] = "a aa", clone[] = "o oh";
    ASSERT_EQ(mbrola::entry.init_rename_MBR(db.data(), rename, clone), 0);
    EXPECT_NEAR(int(render("aa 100\no 100\noh 100").size()), 300 * 16, 1);
    EXPECT_EQ(mbrola::entry.lastError_MBR(), 0) << error();
    render("a 100");
    EXPECT_EQ(mbrola::entry.lastError_MBR(), 3);
    // A missing or broken database is refused.
    char nowhere[] = "/nonexistent/br4";
    EXPECT_LT(mbrola::entry.init_MBR(nowhere), 0);
    EXPECT_EQ(mbrola::entry.lastError_MBR(), 1);
    std::string junk = ::testing::TempDir() + "/junk.db";
    std::ofstream(junk) << "SNDIPH16 but nothing else";
    EXPECT_LT(mbrola::entry.init_MBR(junk.data()), 0);
    char line[] = "a 100\n";
    EXPECT_LT(mbrola::entry.write_MBR(line), 0);
    EXPECT_EQ(mbrola::entry.read_MBR(buf, 10), 0);
}

TEST(MbrolaBinding, BindsAllEntriesAndRefusesALibraryLackingOne) {
    ASSERT_TRUE(mbrola::loadMbrola());
    const void* const* e = reinterpret_cast<const void* const*>(&mbrola::entry);
    for (size_t i = 0; i < sizeof mbrola::entry / sizeof(void*); ++i) EXPECT_NE(e[i], nullptr) << i;
    mbrola::unloadMbrola();
    EXPECT_EQ(mbrola::entry.init_MBR, nullptr);

    platform::testing::substituteLibrary("mbrola.dll",
                                         SONATECA_BINARY_DIR "/tests/voice/libmbrsynth_lacking.so");
    EXPECT_FALSE(mbrola::loadMbrola());
    EXPECT_FALSE(mbrola::mbrolaLoaded());
    EXPECT_EQ(mbrola::entry.init_MBR, nullptr);
    platform::testing::substituteLibrary("mbrola.dll", "/nonexistent/libmbrsynth.so");
    EXPECT_FALSE(mbrola::loadMbrola());
    platform::testing::substituteLibrary("mbrola.dll", "");
    EXPECT_TRUE(mbrola::loadMbrola());
    mbrola::unloadMbrola();
}

}  // namespace
}  // namespace renderer_test
