#pragma once
// A real SMTP server on 127.0.0.1 for the mail tests (tests/common/smtpsink.py
// on aiosmtpd), in a folder of its own: the mails it received as they arrived
// and as Python's email parser decodes them, every chunk it read off the
// wire, and every login. Also a test certificate made with openssl, and a
// server that accepts connections and never says a word.
#include "common/tempdir.h"
#include "common/warten.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace smtptest {

// A text of the program (LF CR breaks, CP1252) as a mail carries it: CR LF.
inline std::string angekommen(const std::string& lfcr) {
    std::string r;
    for (size_t i = 0; i < lfcr.size(); ++i) {
        if (lfcr[i] == '\n' && i + 1 < lfcr.size() && lfcr[i + 1] == '\r') {
            r += "\r\n";
            ++i;
        } else {
            r += lfcr[i];
        }
    }
    return r;
}

struct Mail {
    QJsonObject info;    // envelope and header, see smtpsink.py
    std::string body;    // after decoding its transfer encoding
    std::string raw;     // as it arrived
    std::string text(const char* key) const { return info.value(key).toString().toStdString(); }
};

// A self-signed certificate for 127.0.0.1 and localhost, made now.
class TestCertificate {
public:
    TempDir dir;
    std::string cert() const { return dir.path("cert.pem"); }
    std::string key() const { return dir.path("key.pem"); }
    bool make() const {
        const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                                " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" +
                                key() + "' -out '" + cert() + "' >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0 && std::filesystem::exists(cert());
    }
};

// One JSON object per line of a file of the sink, each made into a value by `f`.
template <class F>
auto jsonLines(const TempDir& dir, const char* file, F f) {
    std::vector<decltype(f(QJsonObject()))> r;
    const std::string all = dir.read(file);
    size_t p = 0;
    while (p < all.size()) {
        size_t e = all.find('\n', p);
        if (e == std::string::npos) e = all.size();
        const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(all.substr(p, e - p)));
        if (d.isObject()) r.push_back(f(d.object()));
        p = e + 1;
    }
    return r;
}

class SmtpSink {
public:
    TempDir dir;

    ~SmtpSink() { stop(); }

    // Starts the server; `tlsCert`/`tlsKey` offer STARTTLS (or SMTPS with
    // `implicitTls`). False when it does not listen within 15 s.
    bool start(const std::string& tlsCert = {}, const std::string& tlsKey = {}, bool implicitTls = false) {
        std::vector<std::string> args = {"/usr/bin/python3", std::string(SONBRIX_SOURCE_DIR) + "/tests/common/smtpsink.py",
                                         "--dir", dir.host};
        if (!tlsCert.empty()) args.insert(args.end(), {"--tls", tlsCert, tlsKey});
        if (implicitTls) args.push_back("--implicit-tls");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (!waitUntil([&] { return std::filesystem::exists(dir.path("port")); }, 15000)) return false;
        port_ = std::atoi(dir.read("port").c_str());
        return port_ > 0;
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        if (!waitUntil([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, 5000)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    int port() const { return port_; }
    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }

    // The mails that have arrived so far.
    std::vector<Mail> mails() const {
        std::vector<Mail> r;
        for (int n = 1;; ++n) {
            const std::string base = "mail-" + std::to_string(n);
            if (!std::filesystem::exists(dir.path(base + ".eml"))) break;
            Mail m;
            m.info = QJsonDocument::fromJson(QByteArray::fromStdString(dir.read(base + ".json"))).object();
            m.body = dir.read(base + ".body");
            m.raw = dir.read(base + ".eml");
            r.push_back(std::move(m));
        }
        return r;
    }
    // Waits until `n` mails have arrived (the sink writes right after the
    // client's end of data; the client has returned by then).
    bool waitForMails(size_t n, int ms = 5000) const {
        return waitUntil([&] { return mails().size() >= n; }, ms);
    }

    struct Chunk {
        bool tls;
        std::string data; // latin-1 bytes as received
    };
    std::vector<Chunk> wire() const { return jsonLines(dir, "wire.log", [](const QJsonObject& o) {
        return Chunk{o.value("tls").toBool(), o.value("data").toString().toLatin1().toStdString()};
    }); }
    std::string plainWire() const {
        std::string r;
        for (const Chunk& c : wire())
            if (!c.tls) r += c.data;
        return r;
    }
    std::string allWire() const {
        std::string r;
        for (const Chunk& c : wire()) r += c.data;
        return r;
    }
    struct Login {
        std::string login, password;
        bool tls;
    };
    std::vector<Login> logins() const { return jsonLines(dir, "auth.log", [](const QJsonObject& o) {
        return Login{o.value("login").toString().toStdString(), o.value("password").toString().toStdString(),
                     o.value("tls").toBool()};
    }); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Accepts TCP connections on 127.0.0.1 (the kernel does, from its backlog)
// and never sends or reads a byte: a server that has hung.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0) return;
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
        socklen_t l = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() {
        for (int c : accepted_) ::close(c);
        if (fd_ >= 0) ::close(fd_);
    }
    // Someone has connected since the start (the connection stays open and
    // silent).
    bool connected() {
        for (;;) {
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (c < 0) break;
            accepted_.push_back(c);
        }
        return !accepted_.empty();
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }
    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
    // The listening socket (non-blocking), for a test that answers itself.
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> accepted_;
};

// A loopback port on which nothing listens (bound once, then let go).
inline int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t l = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
    ::close(fd);
    return ntohs(a.sin_port);
}

} // namespace smtptest
