#pragma once
// The built Sonbrix_Soundserver as a process on 127.0.0.1:1309, in a folder
// of its own, with this test's environment (runtime folder, drives, silent
// output) and its dialogs written to a file. Tests that need the port take
// `PortLock` first: it serialises them across test processes.
#include "../platform/tempdir.h"
#include "common/port1309.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace playtest {

using porttest::kPort;
using porttest::listening;
using porttest::PortLock;

class SoundserverProcess {
public:
    TempDir serverdir;

    ~SoundserverProcess() { stop(); }

    // False when it does not listen within 10 s. `player`: the host paths
    // of the programs that the server may start (its settings file).
    bool start(const std::string& programm, const std::vector<std::string>& player = {}) {
        const std::string exe = serverdir.path("Sonbrix_Soundserver");
        std::filesystem::copy_file(programm, exe, std::filesystem::copy_options::overwrite_existing);
        if (!player.empty()) {
            std::string ini = "[Player]\r\nAnzahl=" + std::to_string(player.size()) + "\r\n";
            for (size_t i = 0; i < player.size(); ++i)
                ini += "Player" + std::to_string(i + 1) + "=" + plat::winPath(player[i]) + "\r\n";
            serverdir.write("Sonbrix_Soundserver.INI", ini);
        }
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("SONBRIX_DIALOGS=", 0) == 0 || v.rfind("SONBRIX_DIALOG_ANSWERS=", 0) == 0) continue;
            env.push_back(v);
        }
        env.push_back("SONBRIX_DIALOGS=" + serverdir.path("dialogs.txt"));
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string e = exe;
        char* argv[] = {e.data(), nullptr};
        const std::string cwd = serverdir.host;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(cwd.c_str()) != 0) ::_exit(126);
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
        return warte([] { return listening(kPort); }, 10000);
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        if (!warte([this] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, 5000)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    std::string dialogs() const { return serverdir.read("dialogs.txt"); }

private:
    static bool warte(const std::function<bool()>& pred, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (!pred()) {
            if (t.elapsed() > timeoutMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    pid_t pid_ = -1;
};

} // namespace playtest
