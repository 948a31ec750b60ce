#pragma once
// The built sound server as the benchmarks start it: a copy in a program
// folder of its own below `root`, with a runtime folder of its own and its
// dialogs written to a file, on 127.0.0.1:1309 (the caller holds the port's
// lock); and what the benchmarks read of it.
#include "common/port1309.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace benchserver {

// User plus system time of a process in seconds, from /proc/<pid>/stat.
inline double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields 3 to 13, then utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i) rest >> field;
    rest >> utime >> stime;
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A connection to 127.0.0.1:`port`, -1 when none is taken.
inline int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct Server {
    std::string progdir, runtime;
    pid_t pid = -1;
};

// Starts a copy of `exe` in `root`/Sonbrix with `root`/run as its runtime
// folder; `extraEnv` ("NAME=value") is added to this process's environment.
inline Server startServer(const std::string& root, const std::string& exe,
                          const std::vector<std::string>& extraEnv = {}) {
    namespace fs = std::filesystem;
    Server s{root + "/Sonbrix", root + "/run"};
    fs::create_directories(s.progdir);
    fs::create_directories(s.runtime);
    fs::permissions(s.runtime, fs::perms::owner_all);
    const std::string program = s.progdir + "/Sonbrix_Soundserver";
    fs::copy_file(exe, program);
    // The environment is built before the fork: the child only execs.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("SONBRIX_DIALOGS=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0) continue;
        env.push_back(v);
    }
    env.push_back("SONBRIX_DIALOGS=" + root + "/dialogs.txt");
    env.push_back("XDG_RUNTIME_DIR=" + s.runtime);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string p = program;
    char* args[] = {p.data(), nullptr};
    const std::string cwd = s.progdir;
    s.pid = ::fork();
    if (s.pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execve(args[0], args, envp.data());
        ::_exit(127);
    }
    return s;
}

// A connection to the server once it listens (within 10 s), else -1.
inline int awaitListening() {
    int fd = -1;
    for (int i = 0; i < 200 && fd < 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        fd = connectTo(porttest::kPort);
    }
    return fd;
}

inline void stopServer(const Server& s) {
    if (s.pid <= 0) return;
    ::kill(s.pid, SIGTERM);
    ::waitpid(s.pid, nullptr, 0);
}

} // namespace benchserver
