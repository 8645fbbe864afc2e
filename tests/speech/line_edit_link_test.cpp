// F12 opens the word at the cursor: web addresses and documents with the configured program,
// programs from the current folder, and never through a shell.
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "line_edit_fixture.h"
#include "platform/files/files.h"

namespace line_edit_test {
namespace {

class LinkTest : public LineEditTest {
protected:
    void SetUp() override {
        LineEditTest::SetUp();
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(ear.dir());
        recorder_ = (ear.dir() / "record.sh").string();
        makeRecorder(recorder_);
        writeIni("[TELUVA]\nPROG.TXT=" + recorder_ + "\nPROG.HTM=" + recorder_ + "\n");
    }
    void TearDown() override {
        std::filesystem::current_path(saved_);
        LineEditTest::TearDown();
    }
    // A program that writes its arguments, one a line, to args.txt beside it.
    void makeRecorder(const std::string& path) {
        std::ofstream(path) << "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$d/args.tmp\"\n"
                               "mv \"$d/args.tmp\" \"$d/args.txt\"\n";
        chmod(path.c_str(), 0755);
    }
    // What the recorder was given, once it has run (empty when it did not run in time).
    std::string arguments() {
        const auto file = ear.dir() / "args.txt";
        for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        std::string s((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(file);
        return s;
    }
    bool exists(const char* name) { return std::filesystem::exists(ear.dir() / name); }
    void f12(const std::string& text, const std::string& moves = "") {
        std::string t = text;
        edit(t, moves + " F12 Enter", 60, 50);
    }

    std::filesystem::path saved_;
    std::string recorder_;
};

TEST_F(LinkTest, WordsAreTrimmedAndGoToTheirPrograms) {
    f12("veja (www.exemplo.com.br), ok", "^Right");
    EXPECT_EQ(arguments(), "www.exemplo.com.br),\n");
    f12("leia.txt.");
    EXPECT_EQ(arguments(), "leia.txt\n");
    f12("\"https://x.org/a?b=1\"");
    EXPECT_EQ(arguments(), "https://x.org/a?b=1\n");
}

TEST_F(LinkTest, AProgramRunsFromTheCurrentFolderWithoutArguments) {
    makeRecorder((ear.dir() / "prog.exe").string());
    f12("prog.exe");
    EXPECT_EQ(arguments(), "\n");
}

TEST_F(LinkTest, NothingIsHandedToAShell) {
    f12("a.txt;touch${IFS}pwned1");
    EXPECT_EQ(arguments(), "a.txt;touch${IFS}pwned1\n");
    f12("$(touch${IFS}pwned2)");
    f12("`touch${IFS}pwned3`");
    f12("x.exe;touch${IFS}pwned4");
    f12("leia.txt");  // something that does run, to wait for
    EXPECT_EQ(arguments(), "leia.txt\n");
    EXPECT_FALSE(exists("pwned1"));
    EXPECT_FALSE(exists("pwned2"));
    EXPECT_FALSE(exists("pwned3"));
    EXPECT_FALSE(exists("pwned4"));
}

TEST_F(LinkTest, NoBrowserConfiguredOpensNoWebAddress) {
    writeIni("[TELUVA]\nPROG.TXT=" + recorder_ + "\n");
    f12("www.exemplo.com.br");
    EXPECT_EQ(heardNow, Names{});
    f12("leia.txt");
    EXPECT_EQ(arguments(), "leia.txt\n");  // only this one ran
}

TEST_F(LinkTest, NothingLeftToOpenBeeps) {
    f12("a <.=_>", "^Right");
    EXPECT_EQ(heardNow, (Names{"click", "beep"}));
    f12("");
    EXPECT_EQ(heardNow, (Names{"beep"}));
}

}  // namespace
}  // namespace line_edit_test
