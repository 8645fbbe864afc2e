/*
 * Tests shellOpen, which either starts a program with an argument list or hands a document or web
 * address to the desktop opener. Each test works in a fresh temporary root holding an echo script,
 * placed both there and in a folder whose name is UTF-8 on disk but passed to shellOpen in the
 * program's single-byte code page. Output points file descriptor 1 at a pipe, so what started
 * programs print can be compared exactly with what was passed. openerRunsEcho clears the desktop
 * variables so the opener falls through to $BROWSER, which is the same script. setEnv records each
 * variable's first value so TearDown can put it back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "platform/files/files.h"
#include "platform/shell/shell.h"

namespace {

namespace stdfs = std::filesystem;
using platform::shell::shellOpen;

// What started programs write to standard output, read until every one of them has ended.
class Output {
  public:
    // Output redirects standard output into a pipe until collect is called.
    Output() {
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        // Flushing first keeps text already buffered by the test from landing in the pipe.
        fflush(stdout);
        // The real standard output is kept at descriptor 3 or above, with close-on-exec, so
        // started programs never inherit it.
        saved_ = fcntl(1, F_DUPFD_CLOEXEC, 3);
        dup2(fds[1], 1);
        // After this, descriptor 1 is this process's only writer. The copy made by dup2 does not
        // carry close-on-exec, so started programs inherit it and write into the pipe.
        close(fds[1]);
        reader_ = fds[0];
    }
    std::string collect() {
        fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        std::string out;
        char buf[512];
        // read returns 0 only once every holder of the write end has exited, so collect waits for
        // all started programs, including grandchildren.
        for (ssize_t n; (n = read(reader_, buf, sizeof buf)) > 0;) out.append(buf, n);
        close(reader_);
        return out;
    }

  private:
    int saved_ = -1, reader_ = -1;
};

// The test program: prints its argument count, each argument on a line, and where it runs.
const char* echoScript = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\"\npwd -P\n";

class ShellOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sonateca-shell-XXXXXX";
        root = mkdtemp(tmpl);
        diskFolder = root + "/Pasta A\xC3\xA7\xC3\xA3o";
        folder = root + "/Pasta A\xE7\xE3o";
        stdfs::create_directory(diskFolder);
        // Mode 0755 lets the script run from both places; the copy in the root is reached through
        // $BROWSER.
        write(diskFolder + "/eco.sh", echoScript, 0755);
        write(root + "/eco.sh", echoScript, 0755);
        saved = stdfs::current_path();
        // With an empty folder argument, programs run in this directory, which the full-name test
        // checks through the script's pwd line.
        stdfs::current_path(root);
    }
    void TearDown() override {
        stdfs::current_path(saved);
        // Variables that had a value are set back to it, and those that had none are removed.
        for (auto& [name, value] : env)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        stdfs::remove_all(root);
    }
    static void write(const std::string& path, const std::string& text, int mode) {
        std::ofstream(path) << text;
        chmod(path.c_str(), mode);
    }
    void setEnv(const std::string& name, const char* value) {
        // Only the first change to a name records its old value, so several calls still restore
        // what the test started with.
        if (!env.count(name)) {
            const char* old = getenv(name.c_str());
            env[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
    }
    // xdg-open with no desktop and no display hands everything to $BROWSER.
    void openerRunsEcho() {
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP",
                              "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                              "MATE_DESKTOP_SESSION_ID", "DESKTOP", "LXQT_SESSION_CONFIG"})
            setEnv(v, nullptr);
        setEnv("MAILCAPS", "/dev/null");                // no viewer of the system's own steps in
        setEnv("BROWSER", (root + "/eco.sh").c_str());  // the opener splits it at blanks
    }
    bool nothingElseRan() const {
        for (auto& e : stdfs::recursive_directory_iterator(root))
            if (e.path().filename() == "PWNED" || e.path().filename() == "PWNED2") return false;
        return true;
    }

    std::string root, folder, diskFolder;
    stdfs::path saved;
    std::map<std::string, std::optional<std::string>> env;
};

TEST_F(ShellOpen, ArgumentsReachTheProgramExactlyAndRunNothingElse) {
    const std::vector<std::string> args = {"a.txt;touch PWNED",
                                           "$(touch PWNED)",
                                           "`touch PWNED`",
                                           "x && touch PWNED | cat > PWNED2",
                                           "'\"\\",
                                           "",
                                           "a\xE7\xE3o"};
    Output out;
    // The script is found under the code-page folder name and runs there. The last output line is
    // the UTF-8 disk path from pwd -P, and the code-page argument arrives as UTF-8. The count 7
    // includes the empty argument.
    EXPECT_TRUE(shellOpen("eco.sh", args, folder));
    EXPECT_EQ(out.collect(),
              "7\na.txt;touch PWNED\n$(touch PWNED)\n`touch PWNED`\n"
              "x && touch PWNED | cat > PWNED2\n'\"\\\n\na\xC3\xA7\xC3\xA3o\n" +
                  diskFolder + "\n");
    EXPECT_TRUE(nothingElseRan());
    // Nothing of ours is left to reap: the program ran as a grandchild.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ShellOpen, AProgramNameIsLookedForInTheSearchPath) {
    Output echo;
    // A bare name with no slash is found through PATH; its argument is printed literally, not
    // expanded.
    EXPECT_TRUE(shellOpen("echo", {"$(touch PWNED)"}, ""));
    EXPECT_EQ(echo.collect(), "$(touch PWNED)\n");
    Output full;
    EXPECT_TRUE(shellOpen(folder + "/eco.sh", {"by full name"}, ""));
    // With no folder given, the script's pwd line shows the current directory, which is the root.
    EXPECT_EQ(full.collect(), "1\nby full name\n" + root + "\n");
    EXPECT_TRUE(nothingElseRan());
}

TEST_F(ShellOpen, DocumentsAndWebAddressesGoToTheDesktopOpener) {
    openerRunsEcho();
    write(diskFolder + "/nota;touch PWNED.txt", "text", 0644);
    // The executable bit does not make a .txt file run: the file still goes to the opener as a
    // document.
    write(diskFolder + "/dados.txt", "touch PWNED\n", 0755);  // marked executable, but data
    struct Case {
        std::string file, expected;
    };
    const Case cases[] = {
        {"nota;touch PWNED.txt",
         "1\n" + diskFolder + "/nota;touch PWNED.txt\n" + diskFolder + "\n"},
        {"dados.txt", "1\n" + diskFolder + "/dados.txt\n" + diskFolder + "\n"},
        {"www.exemplo.com.br/?q=$(touch PWNED)",
         "1\nhttp://www.exemplo.com.br/?q=$(touch PWNED)\n" + diskFolder + "\n"},
        {"https://exemplo.com.br/a\xE7\xE3o",
         "1\nhttps://exemplo.com.br/a\xC3\xA7\xC3\xA3o\n" + diskFolder + "\n"},
    };
    for (const Case& c : cases) {
        Output out;
        EXPECT_TRUE(shellOpen(c.file, {"ignored"}, folder)) << c.file;
        EXPECT_EQ(out.collect(), c.expected) << c.file;
    }
    EXPECT_TRUE(nothingElseRan());
}

TEST_F(ShellOpen, NothingToOpenStartsNothing) {
    openerRunsEcho();
    Output out;
    // An empty name returns false even when an argument looks like an address.
    EXPECT_FALSE(shellOpen("", {"x"}, folder));
    EXPECT_FALSE(shellOpen("", {"www.exemplo.com.br"}, folder));
    // Unknown programs, missing relative paths and a missing working folder each return false, and
    // the empty collected output shows nothing was started.
    EXPECT_FALSE(shellOpen("no-such-program-anywhere", {}, folder));
    EXPECT_FALSE(shellOpen("sub/missing.exe", {}, folder));
    EXPECT_FALSE(shellOpen("eco.sh", {}, folder + "/missing"));
    EXPECT_EQ(out.collect(), "");
}

}  // namespace
