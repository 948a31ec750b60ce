#pragma once
// An SMTP server on 127.0.0.1 that misbehaves as it is told, in a thread of
// its own, since the mail blocks the caller: it never greets, greets and then
// says nothing, takes the data and never confirms it, stops reading once the
// data's header has come, leaves QUIT unanswered, or sends every answer byte
// by byte. It records what it read and when the
// end of the data came. Its answers are short (seven bytes each), so that
// one sent byte by byte still fits each answer's limit.
#include "common/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace smtptest {

class ScriptedSmtp {
public:
    enum class Verhalten {
        GruesstNie,         // accepts and never says a word
        HaengtNachGruss,    // greets and then answers nothing
        SchweigtNachDaten,  // answers all, takes the data, never confirms it
        LiestNurDenKopf,    // answers up to DATA, reads the mail's header, then reads nothing more
        SchweigtAufQuit,    // confirms the mail, leaves QUIT unanswered
        Normal,             // answers everything at once
    };
    using Clock = std::chrono::steady_clock;

    // byteMs > 0: every answer goes out one byte at a time, byteMs apart.
    explicit ScriptedSmtp(Verhalten v, int byteMs = 0) : v_(v), byteMs_(byteMs) {
        lfd_ = listenOnLoopback(port_);
        if (port_ == 0) return;
        // A small receive buffer (the connection inherits it), so that a mail
        // that is not read stalls once the sender's own buffer is full.
        if (v_ == Verhalten::LiestNurDenKopf) {
            const int klein = 4096;
            ::setsockopt(lfd_, SOL_SOCKET, SO_RCVBUF, &klein, sizeof klein);
        }
        thread_ = std::thread([this] { run(); });
    }
    ~ScriptedSmtp() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (lfd_ >= 0) ::close(lfd_);
    }
    ScriptedSmtp(const ScriptedSmtp&) = delete;
    ScriptedSmtp& operator=(const ScriptedSmtp&) = delete;

    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
    int accepts() const { return accepts_; }
    std::string wire() const {
        std::lock_guard<std::mutex> g(m_);
        return wire_;
    }
    // The texts of the mails whose data ended (between DATA and the final dot).
    std::vector<std::string> mails() const {
        std::lock_guard<std::mutex> g(m_);
        return mails_;
    }
    // When the end of the last mail's data was read.
    bool datenEnde(Clock::time_point& t) const {
        std::lock_guard<std::mutex> g(m_);
        t = datenEnde_;
        return !mails_.empty();
    }

private:
    void antworte(int fd, const std::string& s) {
        if (byteMs_ <= 0) {
            ::send(fd, s.data(), s.size(), MSG_NOSIGNAL);
            return;
        }
        for (char c : s) {
            if (stop_) return;
            ::send(fd, &c, 1, MSG_NOSIGNAL);
            warte(byteMs_);
        }
    }
    void warte(int ms) {
        for (int w = 0; w < ms && !stop_; w += 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    void run() {
        int fd = -1;
        while (!stop_ && fd < 0) {
            pollfd p{lfd_, POLLIN, 0};
            if (::poll(&p, 1, 20) == 1) fd = ::accept4(lfd_, nullptr, nullptr, SOCK_CLOEXEC);
        }
        if (fd < 0) return;
        ++accepts_;
        if (v_ != Verhalten::GruesstNie) antworte(fd, "220 s\r\n");
        std::string rest;
        size_t gesucht = 0; // how far `rest` holds no end of the data
        bool inDaten = false;
        bool offen = true;
        bool liest = true;
        while (!stop_ && offen) {
            if (!liest) {
                warte(20);
                continue;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1) continue;
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            {
                std::lock_guard<std::mutex> g(m_);
                wire_.append(buf, static_cast<size_t>(n));
            }
            rest.append(buf, static_cast<size_t>(n));
            if (v_ == Verhalten::GruesstNie || v_ == Verhalten::HaengtNachGruss) continue;
            for (;;) {
                if (inDaten) {
                    if (v_ == Verhalten::LiestNurDenKopf) {
                        if (rest.find("\r\n\r\n") != std::string::npos) liest = false;
                        break;
                    }
                    const size_t ende = rest.find("\r\n.\r\n", gesucht);
                    if (ende == std::string::npos) {
                        // A long mail comes in many reads: each is searched once.
                        gesucht = rest.size() < 4 ? 0 : rest.size() - 4;
                        break;
                    }
                    gesucht = 0;
                    {
                        std::lock_guard<std::mutex> g(m_);
                        mails_.push_back(rest.substr(0, ende + 2));
                        datenEnde_ = Clock::now();
                    }
                    rest.erase(0, ende + 5);
                    inDaten = false;
                    if (v_ != Verhalten::SchweigtNachDaten) antworte(fd, "250 q\r\n");
                    continue;
                }
                const size_t zeile = rest.find("\r\n");
                if (zeile == std::string::npos) break;
                const std::string cmd = rest.substr(0, 4);
                rest.erase(0, zeile + 2);
                if (cmd == "EHLO" || cmd == "HELO") antworte(fd, "250 s\r\n");
                else if (cmd == "MAIL" || cmd == "RCPT") antworte(fd, "250 k\r\n");
                else if (cmd == "DATA") {
                    inDaten = true;
                    gesucht = 0;
                    antworte(fd, "354 g\r\n");
                } else if (cmd == "QUIT") {
                    if (v_ == Verhalten::SchweigtAufQuit) continue;
                    antworte(fd, "221 b\r\n");
                    offen = false;
                } else {
                    antworte(fd, "502 n\r\n");
                }
            }
        }
        ::close(fd);
    }

    Verhalten v_;
    int byteMs_;
    int lfd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepts_{0};
    mutable std::mutex m_;
    std::string wire_;
    std::vector<std::string> mails_;
    Clock::time_point datenEnde_{};
};

} // namespace smtptest
