/*
 * shellOpen sorts its target into a web address, an existing program, another existing file or
 * folder, or a bare name found in PATH. Programs are started by spawn. Everything else is started
 * the same way through xdg-open. spawn forks twice and waits only for the middle process. A
 * close-on-exec pipe carries back the errno of a failed chdir, fork or exec. End of file on that
 * pipe means the exec succeeded.
 */
#include "platform/shell/shell.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files/files.h"

extern char** environ;

namespace platform::shell {
namespace {

namespace files = platform::files;

bool isProgram(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string inSearchPath(const std::string& name) {
    const char* path = getenv("PATH");
    // Used only when PATH is unset.
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // The <= lets a trailing colon yield a last empty entry. Empty entries mean ".", so
    // "/bin::/usr/bin" searches "/bin", "." and "/usr/bin".
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (isProgram(dir + "/" + name)) return dir + "/" + name;
        start = end + 1;
    }
    return {};
}

bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// "scheme://..." with a scheme of letters, or a bare "www." address.
bool isWebAddress(const std::string& s) {
    size_t colon = s.find("://");
    if (colon != std::string::npos && colon > 0) {
        bool letters = true;
        for (size_t i = 0; i < colon; ++i)
            letters = letters && isalpha(static_cast<unsigned char>(s[i]));
        if (letters) return true;
    }
    return startsWithNoCase(s, "www.") || startsWithNoCase(s, "mailto:");
}

// In the grandchild, between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeChild(const char* path, char* const argv[], const char* dir,
                              int errorPipe) {
    setsid();  // its own session: the user's Ctrl+C to us does not reach it
    sigset_t none;
    sigemptyset(&none);
    // exec keeps the signal mask and ignored signals, so both are reset here.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s) sigaction(s, &plain, nullptr);
    int err = 0;
    // A failed chdir skips the exec and is reported through the pipe.
    if (dir && chdir(dir) != 0) err = errno;
    int null = open("/dev/null", O_RDONLY);
    // A result of 0 means stdin was closed, and /dev/null already sits on descriptor 0.
    if (null > 0) {
        dup2(null, 0);
        close(null);
    }
    // Our windows', sound's and files' descriptors stay ours.
    syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
    if (err == 0) {
        execve(path, argv, environ);
        err = errno;
    }
    (void)!write(errorPipe, &err, sizeof err);
    _exit(127);
}

// Starts path with argv in dir; 0 once the program runs, else the errno of the failure. Waits
// only for the exec: the child is a grandchild, adopted by the system, so no zombie is left.
int spawn(const std::string& path, const std::vector<std::string>& args, const std::string& dir) {
    std::vector<char*> argv;
    // The pointers point into args, which stays alive in the process that calls exec.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    // The pipe is close-on-exec, so only failures ever write to it.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return errno;
    pid_t middle = fork();
    if (middle == 0) {
        pid_t child = fork();
        if (child == 0)
            becomeChild(path.c_str(), argv.data(), dir.empty() ? nullptr : dir.c_str(), pipeFds[1]);
        int err = child < 0 ? errno : 0;
        // The middle process exits at once, so the grandchild is adopted by the system.
        if (err) (void)!write(pipeFds[1], &err, sizeof err);
        _exit(0);
    }
    int err = middle < 0 ? errno : 0;
    // The parent's write end must be closed, or the read below would never see end of file.
    close(pipeFds[1]);
    if (middle > 0) {
        while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
        ssize_t n;
        while ((n = read(pipeFds[0], &err, sizeof err)) < 0 && errno == EINTR) {
        }
        // Any read of fewer than sizeof err bytes, such as 0 on a successful exec, counts as
        // started.
        if (n != static_cast<ssize_t>(sizeof err)) err = 0;
    }
    close(pipeFds[0]);
    return err;
}

bool desktopOpen(const std::string& target, const std::string& dir) {
    std::string opener = inSearchPath("xdg-open");
    // The opener's path also serves as argv[0].
    return !opener.empty() && spawn(opener, {opener, target}, dir) == 0;
}

std::string argumentOnDisk(const std::string& arg) {
    if (files::fileExists(arg) || files::folderExists(arg)) return files::diskPath(arg);
    return files::textToUtf8(arg);
}

}  // namespace

bool shellOpen(const std::string& file, const std::vector<std::string>& arguments,
               const std::string& folder) {
    if (file.empty()) return false;
    std::string dir = folder.empty() ? "" : files::diskPath(folder);
    if (isWebAddress(file)) {
        std::string address = files::textToUtf8(file);
        if (startsWithNoCase(address, "www.")) address = "http://" + address;
        return desktopOpen(address, dir);
    }
    // Example: "doc.txt" with folder "/home/x" or "/home/x/" becomes "/home/x/doc.txt".
    bool relative = file[0] != '/' && !folder.empty();
    std::string name = relative ? folder + (folder.back() == '/' ? "" : "/") + file : file;
    std::string path = files::diskPath(name);
    if (!files::fileExists(name) && !files::folderExists(name)) {
        // A missing name that includes a folder fails; only a bare name is searched for in PATH.
        if (file.find('/') != std::string::npos) return false;
        path = inSearchPath(files::textToUtf8(file));
        if (path.empty()) return false;
    } else if (!isProgram(path)) {
        return desktopOpen(path, dir);
    }
    std::vector<std::string> argv{path};
    for (const std::string& a : arguments) argv.push_back(argumentOnDisk(a));
    int err = spawn(path, argv, dir);
    // A data file marked executable (common on Windows disks) is a document after all.
    if (err == ENOEXEC) return desktopOpen(path, dir);
    return err == 0;
}

}  // namespace platform::shell
