#pragma once
// A small HTTP server on 127.0.0.1 for the download tests: each path answers
// with fixed bytes, and may hold its connection open (a stalled server) until
// the client goes away. Runs on threads of its own, so it answers while the
// program under test blocks its main thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestHttpServer {
public:
    struct Anfrage {
        std::string pfad;
        std::string kopf; // request line and headers
        std::chrono::steady_clock::time_point zeit;
    };

    TestHttpServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        accepter_ = std::thread([this] { annehmen(); });
    }
    ~TestHttpServer() {
        stop_ = true;
        accepter_.join();
        std::vector<std::thread> t;
        {
            std::lock_guard<std::mutex> l(m_);
            t.swap(workers_);
        }
        for (auto& w : t) w.join();
        ::close(fd_);
    }

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& pfad) const { return "http://" + host() + pfad; }

    // 200 with the body and its length.
    void datei(const std::string& pfad, const std::string& body, const std::string& typ = "audio/mpeg") {
        antwort(pfad, "HTTP/1.1 200 OK\r\nContent-Type: " + typ + "\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }
    // A status with a body, e.g. 404 with an HTML page.
    void fehler(const std::string& pfad, const std::string& status, const std::string& body,
                const std::string& typ = "text/html") {
        antwort(pfad, "HTTP/1.1 " + status + "\r\nContent-Type: " + typ + "\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }
    void umleitung(const std::string& pfad, const std::string& ziel) {
        antwort(pfad, "HTTP/1.1 302 Found\r\nLocation: " + ziel + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    // Announces `laenge` bytes and sends only `body`, then closes.
    void abgebrochen(const std::string& pfad, const std::string& body, size_t laenge) {
        antwort(pfad, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(laenge) + "\r\nConnection: close\r\n\r\n" +
                          body);
    }
    // Sends `anfang` and then nothing more until the client goes away.
    void haengt(const std::string& pfad, const std::string& anfang) {
        std::lock_guard<std::mutex> l(m_);
        routen_[pfad] = {anfang, true};
    }
    // Sends `anfang`, holds the connection until freigeben(), then sends
    // `rest` and closes: an answer still under way while the test acts.
    void zurueckgehalten(const std::string& pfad, const std::string& anfang, const std::string& rest) {
        std::lock_guard<std::mutex> l(m_);
        Route r;
        r.roh = anfang;
        r.rest = rest;
        r.zurueck = true;
        routen_[pfad] = r;
    }
    void freigeben() { frei_ = true; }
    void antwort(const std::string& pfad, const std::string& roh) {
        std::lock_guard<std::mutex> l(m_);
        routen_[pfad] = {roh, false};
    }
    // A 200 without a length whose body never ends: bytes until the client
    // goes away.
    void endlos(const std::string& pfad) {
        std::lock_guard<std::mutex> l(m_);
        routen_[pfad] = {"HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nConnection: close\r\n\r\n", false, true};
    }
    // Bytes of endless bodies sent so far.
    int64_t endlosGesendet() const { return endlosGesendet_; }

    std::vector<Anfrage> anfragen() const {
        std::lock_guard<std::mutex> l(m_);
        return anfragen_;
    }
    int anzahl(const std::string& pfad) const {
        int n = 0;
        for (const Anfrage& a : anfragen())
            if (a.pfad == pfad) ++n;
        return n;
    }
    // Connections held open by a stalled or held-back answer right now.
    int haengend() const { return haengend_; }
    // Stalled connections that the client closed.
    int vomClientGeschlossen() const { return geschlossen_; }

private:
    struct Route {
        std::string roh;
        bool haengen = false;
        bool endlos = false;
        bool zurueck = false;
        std::string rest{};
    };

    void annehmen() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::lock_guard<std::mutex> l(m_);
            workers_.emplace_back([this, c] { bedienen(c); });
        }
    }

    void bedienen(int c) {
        std::string req;
        char buf[4096];
        while (req.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        const size_t sp1 = req.find(' '), sp2 = req.find(' ', sp1 + 1);
        const std::string pfad = sp1 == std::string::npos || sp2 == std::string::npos ? "" : req.substr(sp1 + 1, sp2 - sp1 - 1);
        Route r;
        {
            std::lock_guard<std::mutex> l(m_);
            anfragen_.push_back({pfad, req.substr(0, req.find("\r\n\r\n")), std::chrono::steady_clock::now()});
            auto it = routen_.find(pfad);
            if (it != routen_.end()) r = it->second;
            else r.roh = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
        senden(c, r.roh);
        if (r.zurueck) {
            ++haengend_;
            while (!stop_ && !frei_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            --haengend_;
            senden(c, r.rest);
        }
        if (r.endlos) {
            const std::string block(65536, 'e');
            while (!stop_ && senden(c, block)) endlosGesendet_ += static_cast<int64_t>(block.size());
        } else if (r.haengen) {
            ++haengend_;
            for (;;) {
                if (stop_) break;
                pollfd p{c, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0) continue;
                if (::read(c, buf, sizeof buf) <= 0) {
                    ++geschlossen_;
                    break;
                }
            }
            --haengend_;
        } else {
            ::shutdown(c, SHUT_WR);
            // Let the client read everything before the socket goes.
            for (int i = 0; i < 100 && !stop_; ++i) {
                pollfd p{c, POLLIN, 0};
                if (::poll(&p, 1, 50) > 0 && ::read(c, buf, sizeof buf) <= 0) break;
            }
        }
        ::close(c);
    }

    static bool senden(int c, const std::string& s) {
        size_t off = 0;
        while (off < s.size()) {
            const ssize_t n = ::send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<size_t>(n);
        }
        return true;
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false}, frei_{false};
    std::atomic<int> haengend_{0}, geschlossen_{0};
    std::atomic<int64_t> endlosGesendet_{0};
    std::thread accepter_;
    mutable std::mutex m_;
    std::vector<std::thread> workers_;
    std::map<std::string, Route> routen_;
    std::vector<Anfrage> anfragen_;
};
