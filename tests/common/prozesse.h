#pragma once
// Processes that a test started, also those started through shell open or
// another program, whose ids the test never saw: each test gives them a
// runtime folder of their own and finds them by it.
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Processes whose environment names this runtime folder.
inline std::vector<pid_t> processesOf(const std::string& runtime) {
    std::vector<pid_t> r;
    const std::string mark = "XDG_RUNTIME_DIR=" + runtime;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::atoi(name.c_str());
        if (pid == ::getpid()) continue;
        std::ifstream in(e.path() / "environ", std::ios::binary);
        for (std::string var; std::getline(in, var, '\0');)
            if (var == mark) {
                r.push_back(pid);
                break;
            }
    }
    return r;
}
