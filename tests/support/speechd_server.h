// For tests: a speech-dispatcher server of the test's own, never the user's. It has its own
// configuration folder, socket, logs and home (so libao plays into its null driver), speaks
// with the espeak-ng output module, and is ended with its modules when the test is done. Every
// test process makes its own folder, so tests run side by side never share a server.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace speechd_test {

class PrivateServer {
  public:
    PrivateServer() {
        char pattern[] = "/tmp/sonateca-spd-XXXXXX";
        dir_ = mkdtemp(pattern);
        for (const char* sub : {"conf/modules", "home", "log", "run"})
            std::filesystem::create_directories(dir_ / sub);
        std::filesystem::copy_file("/etc/speech-dispatcher/modules/espeak-ng.conf",
                                   dir_ / "conf/modules/espeak-ng.conf");
        std::ofstream(dir_ / "conf/speechd.conf")
            << "LogLevel 2\nLogDir \"" << (dir_ / "log").string() << "\"\n"
            << "AudioOutputMethod \"libao\"\nDefaultModule espeak-ng\n"
            << "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
            << "DefaultLanguage \"pt-BR\"\n";
        std::ofstream(dir_ / "home/.libao") << "default_driver=null\n";
        setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket()).c_str(), 1);
    }
    ~PrivateServer() {
        stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string socket() const { return (dir_ / "speechd.sock").string(); }

    // Starts the server and waits until it takes connections; false after 20 s.
    bool start() {
        stop();
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            setenv("HOME", (dir_ / "home").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (dir_ / "home").c_str(), 1);
            const std::string conf = (dir_ / "conf").string(), log = (dir_ / "log").string(),
                              pid = (dir_ / "speechd.pid").string(), sock = socket();
            execlp("speech-dispatcher", "speech-dispatcher", "-s", "-t", "0", "-c", "unix_socket",
                   "-S", sock.c_str(), "-C", conf.c_str(), "-L", log.c_str(), "-P", pid.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(pid_, pid_);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            if (accepts()) return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The server and its modules stop answering (and go on again).
    void freeze() { ::kill(-pid_, SIGSTOP); }
    void thaw() { ::kill(-pid_, SIGCONT); }
    // Ends the server and its modules at once, as a crash would.
    void kill() { end(SIGKILL); }
    void stop() { end(SIGTERM); }
    bool running() const { return pid_ > 0; }

  private:
    bool accepts() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const std::string path = socket();
        path.copy(a.sun_path, sizeof a.sun_path - 1);
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        return ok;
    }
    void end(int signal) {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGCONT);
        ::kill(-pid_, signal);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(-pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(-pid_, SIGKILL);  // modules left behind
        pid_ = -1;
        std::error_code ignored;
        std::filesystem::remove(socket(), ignored);
    }

    std::filesystem::path dir_;
    pid_t pid_ = -1;
};

}  // namespace speechd_test
