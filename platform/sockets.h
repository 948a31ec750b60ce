#pragma once
// TCP sockets in the manner of the class library's socket components: a
// listening end that reports connects and disconnects on the main thread, and
// a blocking connecting end whose reads see what has arrived without waiting
// for the event loop. Texts are CP1252; addresses show as dotted quads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

// True for peers that can be on the user's own network: loopback, the private
// IPv4 ranges, link-local, and their IPv6 counterparts (also IPv4-mapped).
bool isOwnNetworkAddress(std::string_view address);

// Listening end (TServerSocket, non-blocking). Connections are numbered from
// 1 upwards and never reused within the object's life.
class TcpServer {
public:
    TcpServer();
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Listens on every address of this host. On failure `error` holds the
    // socket layer's message.
    bool listen(int port, std::string& error);
    // Stops listening and closes every connection (no disconnect events).
    void close();
    bool listening() const;

    // Called on the main thread.
    std::function<void(int id)> OnClientConnect;
    std::function<void(int id)> OnClientDisconnect;

    bool isOpen(int id) const;
    // Bytes received on the connection and not yet read.
    int64_t bytesAvailable(int id) const;
    // Copies up to `n` waiting bytes without consuming them; -1 on error.
    long peek(int id, char* buf, long n) const;
    // Consumes up to `n` waiting bytes; -1 on error.
    long read(int id, char* buf, long n);
    // One send call; false (and `error`) when the connection cannot take it.
    bool send(int id, std::string_view data, std::string& error);
    std::string peerAddress(int id) const;
    // Closes one connection; its disconnect event follows on the main thread.
    void closeConnection(int id);
    // Connections held, for the one that wants to bound them.
    int connectionCount() const;
    // The oldest open connection other than `keep`, 0 when none.
    int oldestConnectionExcept(int keep) const;

    // Bytes a connection buffers before the peer is held back by TCP flow
    // control; an unread connection then costs no more than this.
    static constexpr int64_t kReadBufferSize = 64 * 1024;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Connecting end (TClientSocket, blocking).
class TcpClient {
public:
    TcpClient();
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // `numeric`: `host` is an address, no name look-up. Blocks until the
    // connection is made or has failed (at most `timeoutMs`).
    bool open(std::string_view host, bool numeric, int port, std::string& error,
              int timeoutMs = 5000);
    // Closes without a disconnect event.
    void close();
    // Checks the socket: a peer that has closed (and left nothing unread) is
    // reported once through OnDisconnect and the end closes.
    bool connected();
    int64_t bytesAvailable();
    long read(char* buf, long n);
    // Sends everything before it returns.
    bool send(std::string_view data, std::string& error);

    std::function<void()> OnConnect;
    std::function<void()> OnDisconnect;

private:
    void lost();
    int fd_ = -1;
};

} // namespace plat
