// The voice's own data (data/voice): it loads cleanly, uses only the inventory's phoneme
// names, and its melody falls and rises where Brazilian Portuguese does.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "voice/uttsExcessoes.h"
#include "voice/uttsFront.h"
#include "voice/uttsInic.h"
#include "voice/uttsPortug.h"
#include "voice/uttsPreproc.h"
#include "voice/uttsProsodia.h"
#include "voice/uttsText.h"
#include "voice/uttsTonica.h"
#include "voice_fixture.h"

using namespace voice_fixture;

namespace {

// Source-tree data folder: fonemas.txt, portug.nrl and portug.pro are read from here, and
// dataFilesIn is given it for the other files.
const std::string dataFolder = SONATECA_SOURCE_DIR "/data/voice";

// Every text the prosody message hook receives; never cleared, so it holds the whole suite's
// messages, and loading must leave it empty.
std::vector<std::string> messages;
void capture(const std::string& text) {
    messages.push_back(text);
}

// The first whitespace-separated word of each line of fonemas.txt, skipping blank lines and '#'
// lines; file order and any repeats are kept, and a missing file gives an empty list.
std::vector<std::string> inventory() {
    std::ifstream in(dataFolder + "/fonemas.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name;
        words >> name;
        names.push_back(name);
    }
    return names;
}

// Loads the front end once for the whole suite; each test that needs it checks `loaded` and prints
// `error` on failure.
struct VoiceData : ::testing::Test {
    static void SetUpTestSuite() {
        // The hook goes in before loading, so complaints raised while loading land in `messages`.
        uttsProsodia::setMessageHook(capture);
        // Replaces the data's diphone list with one naming every ordered pair of inventory names,
        // so N names give N×N lines.
        std::string pairs;
        for (const auto& a : inventory())
            for (const auto& b : inventory()) pairs += a + " " + b + "\n";
        auto files = uttsFront::dataFilesIn(dataFolder);
        files.diphones = writeFile("every.dfn", pairs);
        loaded = uttsFront::loadFrontEnd(files, error);
    }
    static void TearDownTestSuite() { uttsProsodia::setMessageHook(nullptr); }
    static inline bool loaded = false;
    static inline std::string error;
};

TEST_F(VoiceData, LoadsWithoutAnyComplaint) {
    ASSERT_TRUE(loaded) << error;
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(uttsInic::rulesFileWarnings(), "");
    EXPECT_GT(uttsExcessoes::voiceExceptionCount(), 200);
    EXPECT_GE(uttsPreproc::abbreviationCount(), 100);
}

// Drops at most one leading '>' and then at most one leading 0xA8 byte, in that order, so ">x"
// becomes "x" before it is matched against the inventory.
std::string withoutMarks(std::string name) {
    if (!name.empty() && name[0] == '>') name.erase(0, 1);
    if (!name.empty() && name[0] == '\xA8') name.erase(0, 1);
    return name;
}

TEST_F(VoiceData, RulesWriteOnlyInventoryNamesAndEachHasADuration) {
    const std::vector<std::string> names = inventory();
    const std::set<std::string> known(names.begin(), names.end());
    EXPECT_EQ(known.size(), 38u);  // the br4 names
    std::ifstream rules(dataFolder + "/portug.nrl", std::ios::binary);
    int count = 0;
    // Empty lines and ';' lines are skipped; every other line is parsed and its output split on
    // '&', each part needing to be an inventory name.
    for (std::string line; std::getline(rules, line);) {
        if (line.empty() || line[0] == ';') continue;
        std::istringstream out(uttsInic::parseRuleLine(line).fonemas);
        for (std::string name; std::getline(out, name, '&');)
            EXPECT_TRUE(known.count(withoutMarks(name))) << line;
        ++count;
    }
    EXPECT_GT(count, 250);
    std::ifstream prosody(dataFolder + "/portug.pro", std::ios::binary);
    std::set<std::string> timed;
    bool inDurations = false;
    // A '[' line switches sections, and only the duration header (compared as Windows-1252 bytes)
    // turns collection on; a key is the text before the first '='. An empty line has no '=', so
    // line[0] is never read on it.
    for (std::string line; std::getline(prosody, line);) {
        if (!line.empty() && line[0] == '[')
            inDurations = line == cp("[DURAÇÃO]");
        else if (inDurations && line.find('=') != std::string::npos && line[0] != ';')
            timed.insert(line.substr(0, line.find('=')));
    }
    // "_" alone needs no entry of its own; the pause variants checked below stand for it.
    for (const auto& n : names)
        if (n != "_") {
            EXPECT_TRUE(timed.count(n)) << n;
        }
    for (const char* pause : {"__", "_,", "_.", "_!", "_?", "_;", "_:", "_(", "_)"})
        EXPECT_TRUE(timed.count(pause)) << pause;
}

TEST_F(VoiceData, WordsOfTheListBecomeInventoryNames) {
    // The list is Unicode text, converted with cp before upper-casing and transcription.
    std::ifstream list("/usr/share/dict/brazilian");
    if (!list) GTEST_SKIP() << "no word list";
    const std::vector<std::string> names = inventory();
    const std::set<std::string> known(names.begin(), names.end());
    int n = 0;
    for (std::string word; std::getline(list, word); ++n) {
        if (n % 50) continue;
        std::string w = uttsText::upper(cp(word));
        // The lookup's result is not used here; only the rule transcription of w is checked.
        uttsExcessoes::lookupVoiceException(w);
        std::vector<std::string> lines;
        uttsPortug::transcribeWord(w, uttsTonica::findStressedVowel(w), lines);
        for (const auto& l : lines)
            if (!l.empty()) {
                EXPECT_TRUE(known.count(withoutMarks(l))) << word << ": " << l;
            }
    }
}

// Pitch targets of the lines: (position, Hz) in order.
std::vector<std::pair<int, int>> targets(const std::vector<std::string>& lines) {
    // Takes a line as "name ms position hz" and keeps only its first pitch pair; lines without
    // one, such as pause markers, fail extraction and are skipped.
    std::vector<std::pair<int, int>> out;
    for (const auto& l : lines) {
        std::istringstream f(l);
        std::string name;
        int ms, position, hz;
        if (f >> name >> ms >> position >> hz) out.emplace_back(position, hz);
    }
    return out;
}

// The last target against the one on the stressed syllable of the last word.
int endMinusNucleus(const std::string& text) {
    // Position 80 is taken as the stressed syllable; the last line with a target there wins, so it
    // is the last word's. With a nucleus of 120 Hz and a last target of 100 Hz the result is -20,
    // a fall; no targets at all give 0.
    const auto t = targets(uttsFront::textToMbrolaLines(cp(text)));
    int nucleus = 0;
    for (const auto& [position, hz] : t)
        if (position == 80) nucleus = hz;
    return t.empty() ? 0 : t.back().second - nucleus;
}

TEST_F(VoiceData, StatementsFallYesNoQuestionsRiseQuestionWordsFall) {
    ASSERT_TRUE(loaded) << error;
    for (const char* s : {"O menino comeu o bolo.", "Ela chegou cedo hoje.", "Está chovendo!",
                          "A cidade acordou cedo naquela segunda-feira."})
        EXPECT_LT(endMinusNucleus(s), 0) << s;
    for (const char* s :
         {"Você viu o jogo de ontem?", "Ela chegou cedo?", "Está chovendo?", "Você vem?"})
        EXPECT_GT(endMinusNucleus(s), 0) << s;
    for (const char* s : {"Onde fica?", "Quem chegou?", "Como vai?", "Quando?", "Por quê?"})
        EXPECT_LT(endMinusNucleus(s), 0) << s;
    // Before a comma the voice rises and the pause keeps the level.
    const auto comma = uttsFront::textToMbrolaLines(cp("Quando chegar, eu ligo."));
    int beforeComma = 0, stressed = 0;
    for (const auto& l : comma) {
        if (l == ";,") break;
        const auto one = targets({l});
        if (one.empty()) continue;
        if (one[0].first == 80) stressed = one[0].second;
        beforeComma = one[0].second;
    }
    EXPECT_GT(stressed, 0);
    EXPECT_GT(beforeComma, stressed);
}

TEST_F(VoiceData, AnyBytesGiveWellFormedLines) {
    ASSERT_TRUE(loaded) << error;
    const std::vector<std::string> names = inventory();
    const std::set<std::string> known(names.begin(), names.end());
    unsigned seed = 12345;
    // A linear congruential generator with a fixed seed, so the 1500 random texts are the same on
    // every run; each call yields bits 16 to 23, a byte from 0 to 255.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
    std::vector<std::string> texts = {"",
                                      " ",
                                      "?!",
                                      "...",
                                      "-",
                                      "0",
                                      "\xA8",
                                      "1.000.000,5%",
                                      std::string(5000, 'a'),
                                      std::string(40, '9')};
    for (int i = 0; i < 1500; ++i) {
        // Lengths run from 0 to 59 bytes, each byte drawn from the full range.
        std::string t(next() % 60, ' ');
        for (char& c : t) c = static_cast<char>(next());
        texts.push_back(t);
    }
    for (const auto& text : texts) {
        for (const auto& line : uttsFront::textToMbrolaLines(text)) {
            // Empty and ';' lines are skipped; ms starts at -1 so a line with no readable duration
            // fails the check.
            if (line.empty() || line[0] == ';') continue;
            std::istringstream f(line);
            std::string name;
            int ms = -1;
            f >> name >> ms;
            EXPECT_TRUE(known.count(name)) << line;
            EXPECT_GE(ms, 0) << line;
        }
    }
}

}  // namespace
