#include "platform/winreg.h"

#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/errortext.h"
#include "platform/winpath.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <random>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat {

namespace {

// Registration files: "<runtime>/win-<handle>.reg" (held under an exclusive
// lock while the window lives) beside its socket "<runtime>/win-<handle>.sock".
// Request on the socket: "M <msg> <wParam> <lParam>\n" or "D <length>\n" and
// the bytes; answer "R <result> <length>\n" and the bytes.
constexpr const char* kMagic = "SONBRIXWIN";
constexpr size_t kMaxHeader = 128;

std::string regPath(const std::string& rt, HWND h) { return rt + "/win-" + std::to_string(h) + ".reg"; }
std::string sockPath(const std::string& rt, HWND h) { return rt + "/win-" + std::to_string(h) + ".sock"; }

std::string escapeField(std::string_view s) {
    std::string r;
    for (unsigned char c : s) {
        if (c < 0x20 || c == '%') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            r += buf;
        } else {
            r += static_cast<char>(c);
        }
    }
    return r;
}

std::string unescapeField(std::string_view s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const std::string hex(s.substr(i + 1, 2));
            char* end = nullptr;
            const long v = std::strtol(hex.c_str(), &end, 16);
            if (end && *end == '\0' && hex.size() == 2) {
                r += static_cast<char>(v);
                i += 2;
                continue;
            }
        }
        r += s[i];
    }
    return r;
}

std::string content(std::string_view cls, std::string_view title) {
    return std::string(kMagic) + "\n" + escapeField(cls) + "\n" + escapeField(title) + "\n" +
           std::to_string(::getpid()) + "\n";
}

bool writeAllText(int fd, std::string_view s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t w = ::write(fd, s.data() + done, s.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

// A locked, written file under a temporary name; -1 on failure.
int makeLockedFile(const std::string& path, std::string_view data) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !writeAllText(fd, data)) {
        ::close(fd);
        ::unlink(path.c_str());
        return -1;
    }
    return fd;
}

std::string tempPath(const std::string& rt, HWND h) {
    static std::mt19937 rng{std::random_device{}()};
    return rt + "/.win-" + std::to_string(h) + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(rng()) + ".tmp";
}

HWND randomHandle() {
    static std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<int32_t> dist(1, INT32_MAX);
    return dist(rng);
}

struct Entry {
    std::string cls;
    std::string title;
};

// Reads a registration. `alive` false: its owner is gone and the files were
// removed.
bool readRegistration(const std::string& rt, HWND h, Entry& e, bool& alive) {
    const std::string path = regPath(rt, h);
    alive = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        // Nobody holds it: the window's process has ended without cleaning up.
        struct stat a, b;
        if (::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino &&
            a.st_dev == b.st_dev) {
            ::unlink(path.c_str());
            ::unlink(sockPath(rt, h).c_str());
        }
        ::close(fd);
        return false;
    }
    alive = true;
    std::string data;
    char buf[4096];
    ssize_t r;
    while ((r = ::read(fd, buf, sizeof buf)) > 0 && data.size() < 65536) data.append(buf, static_cast<size_t>(r));
    ::close(fd);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\n') {
            lines.push_back(data.substr(start, i - start));
            start = i + 1;
        }
    }
    if (lines.size() < 3 || lines[0] != kMagic) return false;
    e.cls = unescapeField(lines[1]);
    e.title = unescapeField(lines[2]);
    return true;
}

bool parseHandle(const char* name, HWND& h) {
    // "win-<digits>.reg"
    if (std::strncmp(name, "win-", 4) != 0) return false;
    const char* p = name + 4;
    int64_t v = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9' && digits < 11) {
        v = v * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    if (digits == 0 || std::strcmp(p, ".reg") != 0 || v < 1 || v > INT32_MAX) return false;
    h = static_cast<HWND>(v);
    return true;
}

bool onMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// ---------------------------------------------------------------- registration

struct WindowRegistration::Impl {
    HWND handle = 0;
    std::string rt;
    int lockFd = -1;
    std::string cls;
    std::string failure;
    QLocalServer* server = nullptr;
    MessageHandler onMessage;
    DataHandler onData;

    void serve(QLocalSocket* s);
    std::string answer(const std::string& request, bool& complete);
};

namespace {
// Windows of this process, so that a message to one of them from its own
// main thread is handled at once, as SendMessage does within one thread.
// Guarded: a worker thread may send while the main thread registers.
std::mutex g_localMutex;
std::map<HWND, WindowRegistration::Impl*>& localWindows() {
    static std::map<HWND, WindowRegistration::Impl*> m;
    return m;
}

WindowRegistration::Impl* localWindow(HWND h) {
    if (!onMainThread()) return nullptr;  // other threads go through the socket
    std::lock_guard<std::mutex> lock(g_localMutex);
    auto it = localWindows().find(h);
    return it == localWindows().end() ? nullptr : it->second;
}

std::string replyText(int64_t result, const std::string& data) {
    return "R " + std::to_string(result) + " " + std::to_string(data.size()) + "\n" + data;
}
} // namespace

std::string WindowRegistration::Impl::answer(const std::string& req, bool& complete) {
    complete = false;
    const size_t nl = req.find('\n');
    if (nl == std::string::npos) {
        if (req.size() > kMaxHeader) complete = true;  // garbage: answer 0
        return complete ? replyText(0, {}) : std::string();
    }
    const std::string head = req.substr(0, nl);
    long long a = 0, b = 0, c = 0;
    unsigned long long len = 0;
    if (std::sscanf(head.c_str(), "M %lld %lld %lld", &a, &b, &c) == 3) {
        complete = true;
        int64_t r = 0;
        try {
            if (onMessage) r = onMessage(static_cast<uint32_t>(a), b, c);
        } catch (...) {
            r = 0;
        }
        return replyText(r, {});
    }
    if (std::sscanf(head.c_str(), "D %llu", &len) == 1 && len <= kMaxWindowData) {
        if (req.size() - nl - 1 < len) return {};
        complete = true;
        std::string reply;
        int64_t r = 0;
        try {
            if (onData) r = onData(req.substr(nl + 1, len), reply);
        } catch (...) {
            r = 0;
            reply.clear();
        }
        if (reply.size() > kMaxWindowData) reply.resize(kMaxWindowData);
        return replyText(r, reply);
    }
    complete = true;
    return replyText(0, {});
}

void WindowRegistration::Impl::serve(QLocalSocket* s) {
    auto buffer = std::make_shared<std::string>();
    auto done = std::make_shared<bool>(false);
    QPointer<QLocalSocket> sp(s);
    QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    QObject::connect(s, &QLocalSocket::readyRead, s, [this, sp, buffer, done] {
        if (!sp || *done) return;
        const QByteArray chunk = sp->readAll();
        buffer->append(chunk.constData(), static_cast<size_t>(chunk.size()));
        if (buffer->size() > kMaxWindowData + kMaxHeader + 1) {
            *done = true;
            sp->abort();
            return;
        }
        bool complete = false;
        const std::string reply = answer(*buffer, complete);
        if (!complete) return;
        *done = true;
        buffer->clear();
        if (!sp) return;  // the handler ran the loop and the peer left
        sp->write(reply.data(), static_cast<qint64>(reply.size()));
        sp->flush();
        sp->disconnectFromServer();
    });
}

WindowRegistration::WindowRegistration() : d_(std::make_unique<Impl>()) {}

WindowRegistration::~WindowRegistration() { unregister(); }

HWND WindowRegistration::registerWindow(std::string_view className, std::string_view title,
                                        MessageHandler onMessage, DataHandler onData) {
    unregister();
    d_->failure.clear();
    d_->rt = runtimeFolder();
    struct stat st;
    if (d_->rt.empty()) {
        d_->failure = "kein Laufzeitordner";
        return 0;
    }
    if (::stat(d_->rt.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        d_->failure = "der Laufzeitordner '" + winPath(d_->rt) + "' fehlt";
        return 0;
    }
    d_->onMessage = std::move(onMessage);
    d_->onData = std::move(onData);
    d_->cls = std::string(className);
    for (int attempt = 0; attempt < 64; ++attempt) {
        const HWND h = randomHandle();
        auto* server = new QLocalServer();
        server->setSocketOptions(QLocalServer::UserAccessOption);
        // Fails when the socket file exists: that handle is taken (or a dead
        // window's files still wait for their clean-up).
        if (!server->listen(QString::fromStdString(sockPath(d_->rt, h)))) {
            d_->failure = "der Socket '" + winPath(sockPath(d_->rt, h)) + "' kann nicht angelegt werden (" +
                          utf8ToCp1252(server->errorString().toStdString()) + ")";
            delete server;
            continue;
        }
        const std::string tmp = tempPath(d_->rt, h);
        const int fd = makeLockedFile(tmp, content(className, title));
        if (fd < 0) {
            d_->failure = "die Anmeldung '" + winPath(tmp) + "' kann nicht geschrieben werden (" + errorText(errno) + ")";
            delete server;
            return 0;
        }
        // link() never replaces: a registration of that number stays intact.
        if (::link(tmp.c_str(), regPath(d_->rt, h).c_str()) != 0) {
            ::unlink(tmp.c_str());
            ::close(fd);
            server->close();
            delete server;
            continue;
        }
        ::unlink(tmp.c_str());
        d_->failure.clear();  // an earlier number was merely taken
        d_->handle = h;
        d_->lockFd = fd;
        d_->server = server;
        Impl* impl = d_.get();
        QObject::connect(server, &QLocalServer::newConnection, server, [impl] {
            while (impl->server && impl->server->hasPendingConnections())
                impl->serve(impl->server->nextPendingConnection());
        });
        {
            std::lock_guard<std::mutex> lock(g_localMutex);
            localWindows()[h] = impl;
        }
        return h;
    }
    if (d_->failure.empty()) d_->failure = "keine freie Fensternummer";
    return 0;
}

bool WindowRegistration::setTitle(std::string_view title) {
    if (d_->handle == 0) return false;
    const std::string tmp = tempPath(d_->rt, d_->handle);
    const int fd = makeLockedFile(tmp, content(d_->cls, title));
    if (fd < 0) return false;
    // The new file is locked before it takes the name, so no finder ever
    // sees an unlocked registration of a live window.
    if (::rename(tmp.c_str(), regPath(d_->rt, d_->handle).c_str()) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::close(d_->lockFd);
    d_->lockFd = fd;
    return true;
}

void WindowRegistration::unregister() {
    if (d_->handle == 0) return;
    {
        std::lock_guard<std::mutex> lock(g_localMutex);
        localWindows().erase(d_->handle);
    }
    ::unlink(regPath(d_->rt, d_->handle).c_str());
    if (d_->server) {
        // Connections still open must not reach this registration any more.
        for (QLocalSocket* c : d_->server->findChildren<QLocalSocket*>()) {
            c->disconnect();
            c->abort();
        }
        d_->server->close();  // removes the socket file
        d_->server->deleteLater();
        d_->server = nullptr;
    }
    ::unlink(sockPath(d_->rt, d_->handle).c_str());
    ::close(d_->lockFd);
    d_->lockFd = -1;
    d_->handle = 0;
}

HWND WindowRegistration::handle() const { return d_->handle; }

std::string WindowRegistration::failure() const { return d_->failure; }

// ---------------------------------------------------------------- finding

HWND findWindow(std::string_view className, std::optional<std::string_view> title) {
    const std::string rt = runtimeFolder();
    DIR* dir = ::opendir(rt.c_str());
    if (!dir) return 0;
    HWND found = 0;
    while (dirent* de = ::readdir(dir)) {
        HWND h = 0;
        if (!parseHandle(de->d_name, h)) continue;
        Entry e;
        bool alive = false;
        if (!readRegistration(rt, h, e, alive) || !alive) continue;
        if (!namesEqualNoCase(e.cls, className)) continue;
        if (title && !namesEqualNoCase(e.title, *title)) continue;
        found = h;
        break;
    }
    ::closedir(dir);
    return found;
}

// ---------------------------------------------------------------- sending

namespace {

// Windows that did not answer a message within the bound, each with the
// connection whose answer is still outstanding. Such a window (a stopped or
// hung player) is not waited for again, and gets no message, until that
// answer comes or the window is gone: a fade or a drag that messages it on
// every step must not stand still for the bound at each one. Per thread:
// the layer shares no changing state between threads.
class Unbeantwortet {
public:
    ~Unbeantwortet() {
        for (const auto& [h, fd] : offen_) ::close(fd);
    }
    // True while `h` still owes its answer; an answer that has come (or a
    // closed connection) ends that.
    bool schuldet(HWND h) {
        const auto it = offen_.find(h);
        if (it == offen_.end()) return false;
        pollfd pf{it->second, POLLIN, 0};
        int r;
        do {
            r = ::poll(&pf, 1, 0);
        } while (r < 0 && errno == EINTR);
        if (r == 0) return true;
        ::close(it->second);
        offen_.erase(it);
        return false;
    }
    void merken(HWND h, int fd) {
        const auto it = offen_.find(h);
        if (it != offen_.end()) ::close(it->second);
        offen_[h] = fd;
    }

private:
    std::map<HWND, int> offen_;
};

thread_local Unbeantwortet t_unbeantwortet;

// One request and its answer over the window's socket; false when the window
// is dead, unknown or too slow.
bool exchange(HWND handle, const std::string& request, int timeoutMs, int64_t& result, std::string* reply) {
    result = 0;
    if (handle <= 0) return false;
    if (t_unbeantwortet.schuldet(handle)) return false;
    const std::string rt = runtimeFolder();
    if (rt.empty()) return false;
    const std::string sp = sockPath(rt, handle);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (sp.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, sp.c_str(), sp.size() + 1);
    const int64_t deadline = monotonicMs() + timeoutMs;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    for (;;) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
        if (errno == EINTR) continue;
        if (errno == EAGAIN && monotonicMs() < deadline) {
            // The window's backlog is full; it is busy, not dead.
            ::usleep(1000);
            continue;
        }
        ::close(fd);
        if (errno == ECONNREFUSED || errno == ENOENT) {
            // Dead: let the look-up remove what it left behind.
            Entry e;
            bool alive = false;
            readRegistration(rt, handle, e, alive);
        }
        return false;
    }
    auto waitFor = [&](short ev) {
        for (;;) {
            const int64_t left = deadline - monotonicMs();
            if (left <= 0) return false;
            pollfd pf{fd, ev, 0};
            const int r = ::poll(&pf, 1, static_cast<int>(left));
            if (r < 0 && errno == EINTR) continue;
            return r == 1;
        }
    };
    size_t sent = 0;
    while (sent < request.size()) {
        if (!waitFor(POLLOUT)) {
            ::close(fd);
            return false;
        }
        const ssize_t w = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (w < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (w <= 0) {
            ::close(fd);
            return false;
        }
        sent += static_cast<size_t>(w);
    }
    std::string in;
    for (;;) {
        const size_t nl = in.find('\n');
        if (nl != std::string::npos) {
            long long r = 0;
            unsigned long long len = 0;
            if (std::sscanf(in.c_str(), "R %lld %llu", &r, &len) != 2 || len > kMaxWindowData) break;
            if (in.size() - nl - 1 >= len) {
                result = r;
                if (reply) *reply = in.substr(nl + 1, len);
                ::close(fd);
                return true;
            }
        } else if (in.size() > kMaxHeader) {
            break;
        }
        if (!waitFor(POLLIN)) {
            if (monotonicMs() < deadline) break;
            // Too slow: its answer is awaited on this connection from now on.
            t_unbeantwortet.merken(handle, fd);
            return false;
        }
        char buf[65536];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    result = 0;
    return false;
}

} // namespace

int64_t sendMessage(HWND handle, uint32_t msg, int64_t wParam, int64_t lParam, int timeoutMs) {
    if (WindowRegistration::Impl* w = localWindow(handle)) {
        try {
            return w->onMessage ? w->onMessage(msg, wParam, lParam) : 0;
        } catch (...) {
            return 0;
        }
    }
    int64_t result = 0;
    exchange(handle, "M " + std::to_string(msg) + " " + std::to_string(wParam) + " " + std::to_string(lParam) + "\n",
             timeoutMs, result, nullptr);
    return result;
}

bool sendData(HWND handle, std::string_view data, int64_t& result, std::string* reply, int timeoutMs) {
    result = 0;
    if (data.size() > kMaxWindowData) return false;
    if (WindowRegistration::Impl* w = localWindow(handle)) {
        std::string r;
        try {
            result = w->onData ? w->onData(std::string(data), r) : 0;
        } catch (...) {
            result = 0;
            r.clear();
        }
        if (reply) *reply = r;
        return true;
    }
    return exchange(handle, "D " + std::to_string(data.size()) + "\n" + std::string(data), timeoutMs, result, reply);
}

} // namespace plat
