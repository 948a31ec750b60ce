#pragma once
// A listening socket on 127.0.0.1 at a port the system picks, for the
// scripted servers of the tests.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

// The socket (-1 on failure; a socket that could not listen is still
// returned, so the caller closes it) and its port in `port` (0 on failure).
inline int listenOnLoopback(int& port) {
    port = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return fd;
    port = ntohs(a.sin_port);
    return fd;
}
