#pragma once
// The built Sonbrix_Soundserver as a process on 127.0.0.1:1309, in a folder
// of its own, with this test's environment (runtime folder, drives, silent
// output) and its dialogs written to a file. Tests that need the port take
// `PortLock` first: it serialises them across test processes.
#include "common/port1309.h"
#include "common/tempdir.h"
#include "common/warten.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace porttest {

class SoundserverProcess {
public:
    TempDir serverdir;

    ~SoundserverProcess() { stop(); }

    // The programs (host paths) that the server may start, written into its
    // settings file before `start`; without it, only its own Sonbrix_Player.
    void erlaubePlayer(const std::vector<std::string>& player) const {
        std::string ini = "[Player]\r\nAnzahl=" + std::to_string(player.size()) + "\r\n";
        for (size_t i = 0; i < player.size(); ++i)
            ini += "Player" + std::to_string(i + 1) + "=" + plat::winPath(player[i]) + "\r\n";
        serverdir.write("Sonbrix_Soundserver.INI", ini);
    }

    // Starts a copy of `programm`; `setzen` ("NAME=value") replaces what
    // this process has of those variables. False when it does not listen
    // within 10 s.
    bool start(const std::string& programm, const std::vector<std::string>& setzen = {}) {
        const std::string exe = serverdir.path("Sonbrix_Soundserver");
        std::filesystem::copy_file(programm, exe, std::filesystem::copy_options::overwrite_existing);
        std::vector<std::string> env;
        auto ersetzt = [&](const std::string& v) {
            for (const std::string& s : setzen)
                if (v.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0) return true;
            return false;
        };
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("SONBRIX_DIALOGS=", 0) == 0 || v.rfind("SONBRIX_DIALOG_ANSWERS=", 0) == 0 || ersetzt(v))
                continue;
            env.push_back(v);
        }
        env.insert(env.end(), setzen.begin(), setzen.end());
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
        return waitUntil([] { return listening(kPort); }, 10000);
    }
    // A close by the system (SIGTERM), SIGKILL after 5 s; answers its exit
    // status (128 + the signal that ended it), -1 when none ran or it had to
    // be killed.
    int stop() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        int st = 0;
        int status = -1;
        if (waitUntil([&] { return ::waitpid(pid_, &st, WNOHANG) == pid_; }, 5000)) {
            status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        } else {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        return status;
    }
    std::string dialogs() const { return serverdir.read("dialogs.txt"); }

private:
    pid_t pid_ = -1;
};

} // namespace porttest
