#pragma once
// The sound server's port 1309 in tests: one lock file serialises every test
// that needs the port, across test processes; `listening` tells whether
// something accepts connections on a loopback port.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace porttest {

inline constexpr int kPort = 1309;

class PortLock {
public:
    // Waits up to five minutes for the lock; `held()` tells whether it came.
    PortLock() {
        fd_ = ::open("/tmp/sonbrix-tests-port-1309.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        for (int i = 0; i < 3000 && fd_ >= 0; ++i) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~PortLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

inline bool listening(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

} // namespace porttest
