#pragma once
// A pseudo-terminal as a serial line: the master is the device at the far
// end, the slave the port the program opens.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

// A host path as a user types it in the settings: "/dev/pts/3" as
// "Z:\dev\pts\3".
inline std::string alsPort(const std::string& host) {
    std::string s = "Z:" + host;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

class Pty {
public:
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        char name[128] = {};
        if (ptsname_r(master_, name, sizeof name) == 0)
            slave_ = name;
    }
    ~Pty() {
        if (master_ >= 0)
            close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int master() const { return master_; }
    const std::string& slave() const { return slave_; }
    std::string port() const { return alsPort(slave_); }
    void send(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // What arrived at the far end within `timeoutMs` (stops early at `want`).
    std::string receive(size_t want, int timeoutMs = 2000) {
        std::string got;
        while (got.size() < want) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) != 1)
                break;
            char buf[4096];
            ssize_t r = read(master_, buf, sizeof buf);
            if (r <= 0)
                break;
            got.append(buf, static_cast<size_t>(r));
        }
        return got;
    }

private:
    int master_ = -1;
    std::string slave_;
};
