/*
 * Tests tllenum::joinWordFiles, which reads word recordings and hands joined sample buffers to a
 * callback. Each fixture file is 44 filler bytes followed by samples of a single value. The
 * callback reduces every joined sound to runs of (value, count), so a word's presence, length and
 * order can be read from the runs. The cases cover packing words up to a size limit, leaving out
 * missing or too-short files, and words too long to share a sound.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "speech/tllenum.h"

namespace {

// A word file whose samples all have one value, so that each word can be told apart.
class WordFiles : public ::testing::Test {
  protected:
    // mkdtemp replaces the XXXXXX in place with a unique name and creates that directory; TearDown
    // removes it with all the files written.
    void SetUp() override {
        char tmpl[] = "/tmp/sonateca-words-XXXXXX";
        folder = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The 44 'H' bytes are not a real header; the expected runs show that only the bytes after
    // them count as samples.
    std::string word(const std::string& name, uint32_t samples, uint8_t value) {
        std::string path = folder + "/" + name + ".wav";
        std::ofstream out(path, std::ios::binary);
        out << std::string(44, 'H') << std::string(samples, static_cast<char>(value));
        return path;
    }
    std::string rawFile(const std::string& name, uint32_t bytes) {
        std::string path = folder + "/" + name + ".wav";
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'H');
        return path;
    }

    // Each sound as runs of (value, count).
    using Runs = std::vector<std::pair<uint8_t, uint32_t>>;
    std::vector<Runs> join(const std::vector<std::string>& files) {
        std::vector<Runs> sounds;
        tllenum::joinWordFiles(files, [&](uint8_t* image, uint32_t samples) {
            std::memset(image, 0, 44);  // the header is the receiver's to write
            Runs runs;
            for (uint32_t i = 0; i < samples; ++i) {
                uint8_t v = image[44 + i];
                if (runs.empty() || runs.back().first != v) runs.push_back({v, 0});
                ++runs.back().second;
            }
            sounds.push_back(runs);
        });
        return sounds;
    }

    std::string folder;
};

// 10000 + 15000 = 25000 fits, but adding c's 10000 would not, so c starts a second sound. a + b +
// d = 30000 is one sound, so a joined sound holds at least 30000 samples, while 35000 is split. An
// empty list never calls the callback.
TEST_F(WordFiles, WordsAreJoinedUntilTheNextWouldNotFit) {
    auto a = word("a", 10000, 1), b = word("b", 15000, 2), c = word("c", 10000, 3),
         d = word("d", 5000, 4);
    EXPECT_EQ(join({a, b, c, d}),
              (std::vector<Runs>{{{1, 10000}, {2, 15000}}, {{3, 10000}, {4, 5000}}}));
    // Exactly full is still one sound.
    EXPECT_EQ(join({a, b, d}), (std::vector<Runs>{{{1, 10000}, {2, 15000}, {4, 5000}}}));
    EXPECT_EQ(join({}), std::vector<Runs>{});
}

// Files shorter than 44 bytes, exactly 44, empty or missing contribute nothing, and the words
// around them still join. When nothing usable remains, the callback is never called.
TEST_F(WordFiles, MissingAndHeaderOnlyFilesAreLeftOut) {
    auto a = word("a", 300, 1), b = word("b", 200, 2);
    auto shortFile = rawFile("short", 20), headerOnly = rawFile("header", 44),
         empty = rawFile("e", 0);
    EXPECT_EQ(join({a, folder + "/missing.wav", shortFile, headerOnly, empty, b}),
              (std::vector<Runs>{{{1, 300}, {2, 200}}}));
    EXPECT_EQ(join({shortFile, folder + "/missing.wav"}), std::vector<Runs>{});
}

// The 45000-sample word gets a sound to itself: the word before it is sent first, and the one
// after starts a new sound.
TEST_F(WordFiles, AWordLongerThanAJoinedSoundIsPlayedAlone) {
    auto a = word("a", 1000, 1), big = word("big", 45000, 9), c = word("c", 2000, 3);
    EXPECT_EQ(join({a, big, c}), (std::vector<Runs>{{{1, 1000}}, {{9, 45000}}, {{3, 2000}}}));
    EXPECT_EQ(join({big}), (std::vector<Runs>{{{9, 45000}}}));
}

}  // namespace
