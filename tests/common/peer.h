#pragma once
// A plain blocking TCP peer on 127.0.0.1, as the other program would be, and
// bounded waits that keep this process's event loop running.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>

inline bool pumpUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (done()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

inline void pump(int ms) {
    pumpUntil([] { return false; }, ms);
}

class Peer {
public:
    explicit Peer(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Peer() { close(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    bool ok() const { return ok_; }
    // Everything, however long; false when the peer went away.
    [[nodiscard]] bool send(const std::string& s) {
        size_t done = 0;
        while (done < s.size()) {
            const ssize_t n = ::send(fd_, s.data() + done, s.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd() const { return fd_; }
    // One reply up to its CR, or what came within `ms`.
    std::string receive(int ms = 2000) {
        std::string got;
        pumpUntil([&] {
            pollfd p{fd_, POLLIN, 0};
            while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
                char buf[4096];
                const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
                if (n <= 0) break;
                got.append(buf, static_cast<size_t>(n));
            }
            return !got.empty() && got.back() == '\r';
        }, ms);
        return got;
    }

private:
    int fd_ = -1;
    bool ok_ = false;
};
