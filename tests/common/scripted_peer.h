#pragma once
// A scripted sound-server stand-in: a TCP peer on 127.0.0.1 (a free port)
// in a thread of its own, since the main program's client blocks the main
// thread while it waits for a reply.
#include "common/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// A TCP peer on 127.0.0.1 in a thread of its own, since the client blocks
// the main thread while it waits. It records every byte and answers each
// line as its script says.
class ScriptedPeer {
public:
    struct Answer {
        std::string bytes;  // empty: no answer
        int delayMs = 0;
        bool closeAfter = false;
        int byteGapMs = 0;  // > 0: the bytes one at a time, this far apart
        size_t flood = 0;   // then this many bytes without a line end
    };
    using Script = std::function<Answer(const std::string& line)>;

    explicit ScriptedPeer(Script script = {}) : script_(std::move(script)) {
        lfd_ = listenOnLoopback(port_);
        if (port_ == 0) return;
        thread_ = std::thread([this] { run(); });
    }
    ~ScriptedPeer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (lfd_ >= 0) ::close(lfd_);
    }
    int port() const { return port_; }
    int accepts() const { return accepts_; }
    int closes() const { return closes_; }
    std::string received() const {
        std::lock_guard<std::mutex> g(m_);
        return received_;
    }

private:
    void run() {
        int cfd = -1;
        std::string line;
        while (!stop_) {
            pollfd p[2] = {{lfd_, POLLIN, 0}, {cfd, POLLIN, 0}};
            if (::poll(p, cfd >= 0 ? 2 : 1, 20) <= 0) continue;
            if (p[0].revents & POLLIN) {
                const int c = ::accept4(lfd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) {
                    if (cfd >= 0) ::close(cfd);
                    cfd = c;
                    line.clear();
                    ++accepts_;
                }
                continue;
            }
            if (cfd < 0 || !(p[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = ::recv(cfd, buf, sizeof buf, 0);
            if (n <= 0) {
                ::close(cfd);
                cfd = -1;
                continue;
            }
            {
                std::lock_guard<std::mutex> g(m_);
                received_.append(buf, static_cast<size_t>(n));
            }
            line.append(buf, static_cast<size_t>(n));
            size_t cr;
            while (cfd >= 0 && (cr = line.find('\r')) != std::string::npos) {
                const std::string one = line.substr(0, cr);
                line.erase(0, cr + 1);
                if (!script_) continue;
                const Answer a = script_(one);
                for (int waited = 0; waited < a.delayMs && !stop_; waited += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (a.byteGapMs > 0) {
                    for (size_t i = 0; i < a.bytes.size() && !stop_; ++i) {
                        if (::send(cfd, a.bytes.data() + i, 1, MSG_NOSIGNAL) != 1) break;
                        std::this_thread::sleep_for(std::chrono::milliseconds(a.byteGapMs));
                    }
                } else if (!a.bytes.empty()) {
                    ::send(cfd, a.bytes.data(), a.bytes.size(), MSG_NOSIGNAL);
                }
                if (a.flood > 0) fluten(cfd, a.flood);
                if (a.closeAfter) {
                    ::close(cfd);
                    cfd = -1;
                    ++closes_;
                }
            }
        }
        if (cfd >= 0) ::close(cfd);
    }

    // Sends `n` bytes of 'x' as fast as the client takes them, until it
    // closes or the peer stops.
    void fluten(int cfd, size_t n) {
        const std::string block(65536, 'x');
        while (n > 0 && !stop_) {
            pollfd p{cfd, POLLOUT, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t w = ::send(cfd, block.data(), std::min(n, block.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w < 0 && errno != EAGAIN && errno != EINTR) return;
            if (w > 0) n -= static_cast<size_t>(w);
        }
    }

    Script script_;
    int lfd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepts_{0};
    std::atomic<int> closes_{0};
    mutable std::mutex m_;
    std::string received_;
};

