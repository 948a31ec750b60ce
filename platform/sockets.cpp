/*
 * Provides two kinds of TCP socket. TcpServer drives a QTcpServer: its newConnection signal runs
 * Impl::accept, which numbers each socket and hooks its disconnected signal to Impl::closed.
 * Connects and disconnects therefore reach the owner's callbacks from the event loop, and reads
 * and writes go through Qt's buffers. TcpClient holds a plain POSIX descriptor instead: open
 * connects with a bounded wait and then leaves the socket blocking, while read, connected and
 * bytesAvailable ask the kernel directly without waiting. Errors become CP1252 texts, through
 * errorText for known errno values or through Qt's own message otherwise.
 */
#include "platform/sockets.h"

#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/errortext.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

namespace {

// QString::toStdString yields UTF-8, which is converted here to the CP1252 that the programs'
// texts use.
std::string qtText(const QString& s) { return utf8ToCp1252(s.toStdString()); }

// Qt words its socket errors in English; the programs' messages are German.
std::string socketErrorText(QAbstractSocket::SocketError e, const QString& qt) {
    // Qt error kinds that have an errno counterpart take that errno's text; any other kind falls
    // back to Qt's own message.
    switch (e) {
    case QAbstractSocket::AddressInUseError: return errorText(EADDRINUSE);
    case QAbstractSocket::SocketAccessError: return errorText(EACCES);
    case QAbstractSocket::SocketAddressNotAvailableError: return errorText(EADDRNOTAVAIL);
    case QAbstractSocket::SocketResourceError: return errorText(EMFILE);
    case QAbstractSocket::ConnectionRefusedError: return errorText(ECONNREFUSED);
    case QAbstractSocket::RemoteHostClosedError: return errorText(ECONNRESET);
    case QAbstractSocket::NetworkError: return errorText(ENETUNREACH);
    case QAbstractSocket::SocketTimeoutError: return errorText(ETIMEDOUT);
    default: return qtText(qt);
    }
}

// Puts the failing call's name first, as "connect: " followed by the errno text.
std::string errnoText(const char* api, int err) {
    return std::string(api) + ": " + errorText(err);
}

// Dotted quad for IPv4 peers that reach a dual-stack socket as ::ffff:a.b.c.d.
QHostAddress plain(const QHostAddress& a) {
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : a;
}

} // namespace

bool isOwnNetworkAddress(std::string_view address) {
    QHostAddress a;
    // Text that does not parse as an address, such as a host name, counts as not own.
    if (!a.setAddress(QString::fromLatin1(address.data(), static_cast<int>(address.size()))))
        return false;
    // Unmapping first lets IPv4-mapped peers pass the IPv4 range tests below.
    a = plain(a);
    if (a.isLoopback()) return true;
    if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 v = a.toIPv4Address();
        return (v >> 24) == 10 || (v >> 20) == ((172u << 4) | 1u) || (v >> 16) == ((192u << 8) | 168u) ||
               (v >> 16) == ((169u << 8) | 254u);
    }
    if (a.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR b = a.toIPv6Address();
        // A first byte of FC or FD (masked with FE) is a unique local address; FE followed by a
        // byte whose top two bits are 10 is link-local.
        return (b[0] & 0xFE) == 0xFC ||                       // fc00::/7
               (b[0] == 0xFE && (b[1] & 0xC0) == 0x80);       // fe80::/10
    }
    return false;
}

// ---------------------------------------------------------------- server

struct TcpServer::Impl {
    // Back pointer for the connect and disconnect callbacks, set in the TcpServer constructor.
    TcpServer* owner = nullptr;
    QTcpServer* server = nullptr;
    // Open connections by id. std::map keeps the ids ascending, which oldestConnectionExcept
    // relies on.
    std::map<int, QTcpSocket*> conns;
    // Ids only grow from 1, so 0 never names a connection and can stand for "none".
    int nextId = 1;

    // Cutting the signals first keeps abort() from emitting disconnected into closed(), which
    // would erase from conns while this loop walks it and would raise disconnect events.
    void dropAll() {
        for (auto& [id, s] : conns) {
            s->disconnect();
            s->abort();
            s->deleteLater();
        }
        conns.clear();
    }

    QTcpSocket* sock(int id) const {
        auto it = conns.find(id);
        return it == conns.end() ? nullptr : it->second;
    }

    void accept() {
        // server is checked on every round because OnClientConnect may call close(), which clears
        // it; one newConnection signal can stand for several pending sockets.
        while (server && server->hasPendingConnections()) {
            QTcpSocket* s = server->nextPendingConnection();
            if (!s) break;
            // Owned here, not by the listening socket, so a re-listen and a
            // late disconnect never meet a freed object.
            s->setParent(nullptr);
            s->setReadBufferSize(kReadBufferSize);
            const int id = nextId++;
            conns[id] = s;
            // The socket is the lambda's context, so the connection goes with it. closed() looks
            // the id up, so a repeated call for an id does nothing.
            QObject::connect(s, &QAbstractSocket::disconnected, s, [this, id] { closed(id); });
            if (owner->OnClientConnect) owner->OnClientConnect(id);
        }
    }

    // The entry is erased before the callback, so OnClientDisconnect already sees isOpen false and
    // the lower count.
    void closed(int id) {
        auto it = conns.find(id);
        if (it == conns.end()) return;
        QTcpSocket* s = it->second;
        conns.erase(it);
        s->disconnect();
        s->deleteLater();
        if (owner->OnClientDisconnect) owner->OnClientDisconnect(id);
    }
};

TcpServer::TcpServer() : d_(std::make_unique<Impl>()) { d_->owner = this; }

// close() drops connections without disconnect events, so no callback runs during destruction.
TcpServer::~TcpServer() {
    close();
}

// Listening again first drops the previous server and every one of its connections.
bool TcpServer::listen(int port, std::string& error) {
    close();
    if (port < 0 || port > 65535) {
        error = "Ung\xFCltiger Port " + std::to_string(port);
        return false;
    }
    d_->server = new QTcpServer();
    QObject::connect(d_->server, &QTcpServer::newConnection, d_->server, [this] { d_->accept(); });
    if (!d_->server->listen(QHostAddress::Any, static_cast<quint16>(port))) {
        // The error is read before the server is deleted; a server that never listened is deleted
        // at once.
        error = socketErrorText(d_->server->serverError(), d_->server->errorString());
        delete d_->server;
        d_->server = nullptr;
        return false;
    }
    return true;
}

// deleteLater defers freeing to the event loop, so a close() reached from inside accept through
// OnClientConnect does not free the server that is emitting.
void TcpServer::close() {
    d_->dropAll();
    if (d_->server) {
        d_->server->close();
        d_->server->deleteLater();
        d_->server = nullptr;
    }
}

bool TcpServer::listening() const { return d_->server && d_->server->isListening(); }

// Unknown ids, and sockets that are no longer connected, give false.
bool TcpServer::isOpen(int id) const {
    QTcpSocket* s = d_->sock(id);
    return s && s->state() == QAbstractSocket::ConnectedState;
}

// Unknown ids give 0 bytes, and peek and read below give -1.
int64_t TcpServer::bytesAvailable(int id) const {
    QTcpSocket* s = d_->sock(id);
    return s ? s->bytesAvailable() : 0;
}

long TcpServer::peek(int id, char* buf, long n) const {
    QTcpSocket* s = d_->sock(id);
    return s ? static_cast<long>(s->peek(buf, n)) : -1;
}

long TcpServer::read(int id, char* buf, long n) {
    QTcpSocket* s = d_->sock(id);
    return s ? static_cast<long>(s->read(buf, n)) : -1;
}

bool TcpServer::send(int id, std::string_view data, std::string& error) {
    QTcpSocket* s = d_->sock(id);
    if (!s || s->state() != QAbstractSocket::ConnectedState) {
        error = "Socket nicht verbunden";
        return false;
    }
    // write only queues the data in Qt's buffer; a negative result is the sole error reported
    // here.
    if (s->write(data.data(), static_cast<qint64>(data.size())) < 0) {
        error = socketErrorText(s->error(), s->errorString());
        return false;
    }
    // Hand it to the kernel now; the poll may not return to the loop soon.
    s->flush();
    return true;
}

std::string TcpServer::peerAddress(int id) const {
    QTcpSocket* s = d_->sock(id);
    // An unknown id gives an empty text.
    return s ? qtText(plain(s->peerAddress()).toString()) : std::string();
}

void TcpServer::closeConnection(int id) {
    if (QTcpSocket* s = d_->sock(id)) s->abort();
    // abort() emits disconnected only from a connected state; make sure the
    // entry goes either way.
    d_->closed(id);
}

int TcpServer::connectionCount() const { return static_cast<int>(d_->conns.size()); }

// Ids are walked in ascending order, so the first one not equal to keep is the earliest connection
// still held. Example: conns {3, 5, 9} with keep 3 gives 5.
int TcpServer::oldestConnectionExcept(int keep) const {
    for (const auto& [id, s] : d_->conns)
        if (id != keep) return id;
    return 0;
}

// ---------------------------------------------------------------- client

TcpClient::TcpClient() = default;
// Closes without OnDisconnect.
TcpClient::~TcpClient() { close(); }

bool TcpClient::open(std::string_view host, bool numeric, int port, std::string& error,
                     int timeoutMs) {
    close();
    // AF_UNSPEC lets the lookup return both IPv4 and IPv6 addresses, which are tried in the order
    // they come.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = numeric ? AI_NUMERICHOST : 0;
    addrinfo* res = nullptr;
    // The host text is CP1252 and is converted to UTF-8 for the resolver; error messages show it
    // as passed in.
    const std::string h = cp1252ToUtf8(host);
    const std::string p = std::to_string(port);
    // The check comes after p is built so the message shows the number, as "Ungültiger Port
    // 70000".
    if (port < 0 || port > 65535) {
        error = "Ung\xFCltiger Port " + p;
        return false;
    }
    const int gai = ::getaddrinfo(h.c_str(), p.c_str(), &hints, &res);
    if (gai != 0) {
        error = std::string(host) + ": " + lookupErrorText(gai);
        return false;
    }
    // These values survive only when the lookup yields no address to try.
    int lastErr = ECONNREFUSED;
    const char* lastApi = "connect";
    // One deadline covers all addresses together. With 5000 ms and a first address that times out,
    // later addresses get only what remains, down to a poll that does not wait.
    const int64_t deadline = monotonicMs() + timeoutMs;
    for (addrinfo* ai = res; ai && fd_ < 0; ai = ai->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and the wait can be bounded by
        // poll.
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
        if (fd < 0) {
            lastErr = errno;
            lastApi = "socket";
            continue;
        }
        int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd pf{fd, POLLOUT, 0};
            int64_t left = deadline - monotonicMs();
            int pr;
            do {
                // An interrupted poll is restarted.
                pr = ::poll(&pf, 1, static_cast<int>(left > 0 ? left : 0));
            } while (pr < 0 && errno == EINTR);
            // Writability means the connect has finished either way. SO_ERROR tells success (0)
            // from failure and is copied to errno for the common check below.
            if (pr == 1) {
                int soerr = 0;
                socklen_t len = sizeof soerr;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len);
                rc = soerr == 0 ? 0 : -1;
                errno = soerr;
            } else {
                // A poll that reached zero or failed counts as a timeout.
                rc = -1;
                errno = ETIMEDOUT;
            }
        }
        if (rc != 0) {
            lastErr = errno;
            lastApi = "connect";
            ::close(fd);
            continue;
        }
        // Blocking from here on, as the link expects of this end.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // TCP_NODELAY sends small writes at once instead of holding them back to merge them.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        fd_ = fd;
    }
    ::freeaddrinfo(res);
    if (fd_ < 0) {
        // The message names the call and errno of the last address that failed.
        error = errnoText(lastApi, lastErr);
        return false;
    }
    // OnConnect runs synchronously inside open, and only after success.
    if (OnConnect) OnConnect();
    return true;
}

void TcpClient::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Closes before notifying, so OnDisconnect already sees connected() false.
void TcpClient::lost() {
    close();
    if (OnDisconnect) OnDisconnect();
}

bool TcpClient::connected() {
    if (fd_ < 0) return false;
    // A zero-timeout poll; POLLRDHUP reports that the peer has shut down its sending side.
    pollfd pf{fd_, POLLIN | POLLRDHUP, 0};
    if (::poll(&pf, 1, 0) == 1 && (pf.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
        // What the peer sent before closing is still read; then it is gone.
        if ((pf.revents & POLLERR) || bytesAvailable() == 0) {
            lost();
            return false;
        }
    }
    return true;
}

int64_t TcpClient::bytesAvailable() {
    if (fd_ < 0) return 0;
    int n = 0;
    // FIONREAD gives the bytes queued for reading; a failed query reads as 0.
    if (::ioctl(fd_, FIONREAD, &n) != 0) return 0;
    return n;
}

long TcpClient::read(char* buf, long n) {
    if (fd_ < 0) return -1;
    ssize_t r;
    do {
        // MSG_DONTWAIT keeps the blocking socket from waiting: when nothing is queued the result
        // is 0, not a stall.
        r = ::recv(fd_, buf, static_cast<size_t>(n), MSG_DONTWAIT);
    } while (r < 0 && errno == EINTR);
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    // recv returning 0 for a positive request is the peer's orderly close, which is reported
    // through lost() and answered like "nothing yet". A zero-length request also gives 0 but is
    // not a close. Other errors return -1.
    if (r == 0 && n > 0) {
        lost();
        return 0;
    }
    return static_cast<long>(r);
}

bool TcpClient::send(std::string_view data, std::string& error) {
    if (fd_ < 0) {
        error = "Socket nicht verbunden";
        return false;
    }
    size_t done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a SIGPIPE to the
        // process.
        ssize_t w = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) {
            error = errnoText("send", errno);
            // Only a broken or reset connection is treated as lost; after other errors the socket
            // stays open.
            if (errno == EPIPE || errno == ECONNRESET) lost();
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

} // namespace plat
