#include "platform/serial.h"

#include "platform/clock.h"
#include "platform/winpath.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

namespace plat {
namespace {

bool isAsciiDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool looksLikeWindowsPath(std::string_view s) {
    const bool driveLetter = s.size() >= 2 && s[1] == ':'
        && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
    return driveLetter || (!s.empty() && s[0] == '\\');
}

// Remaining milliseconds until `deadline`, never below 0.
int remainingMs(int64_t deadline) {
    int64_t left = deadline - monotonicMs();
    return left > 0 ? static_cast<int>(std::min<int64_t>(left, 1 << 30)) : 0;
}

} // namespace

std::string serialHostPath(std::string_view portName) {
    if (portName.size() > 3) {
        std::string_view prefix = portName.substr(0, 3);
        std::string_view digits = portName.substr(3);
        const bool isCom = (prefix[0] == 'C' || prefix[0] == 'c') && (prefix[1] == 'O' || prefix[1] == 'o')
            && (prefix[2] == 'M' || prefix[2] == 'm');
        if (isCom && isAsciiDigits(digits)) {
            unsigned n = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            if (ec != std::errc() || end != digits.data() + digits.size() || n == 0)
                return {};
            return "/dev/ttyS" + std::to_string(n - 1);
        }
    }
    if (looksLikeWindowsPath(portName))
        return hostPath(portName);
    return {};
}

SerialDevice::~SerialDevice() {
    close();
}

void SerialDevice::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool SerialDevice::open(std::string_view portName) {
    close();
    err_ = 0;
    const std::string path = serialHostPath(portName);
    if (path.empty()) {
        err_ = ENOENT;
        return false;
    }
    // Never created: a port is a device that exists.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err_ = errno;
        return false;
    }
    // Serial programs on Linux claim a line with an exclusive flock; one that
    // another program holds is in use. (TIOCEXCL below does not stop root.)
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        err_ = EBUSY;
        ::close(fd);
        return false;
    }
    // A mistyped setting must never write into a regular file.
    if (!::isatty(fd)) {
        err_ = ENOTTY;
        ::close(fd);
        return false;
    }
    // Claim the line: later opens by other programs fail with EBUSY.
    ::ioctl(fd, TIOCEXCL);

    // Configuration errors leave the port open with what the driver accepted.
    struct termios tio {};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        // Reads are paced by poll(); read() itself returns at once.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    fd_ = fd;
    return true;
}

long SerialDevice::write(const char* data, size_t len, int timeoutMs) {
    err_ = 0;
    if (fd_ < 0) {
        err_ = EBADF;
        return -1;
    }
    const int64_t deadline = monotonicMs() + std::max(timeoutMs, 0);
    size_t done = 0;
    while (done < len) {
        ssize_t w = ::write(fd_, data + done, len - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            err_ = errno;
            break;
        }
        // The output queue is full: wait for room until the time-out.
        int left = remainingMs(deadline);
        if (left == 0) {
            err_ = ETIMEDOUT;
            break;
        }
        struct pollfd p { fd_, POLLOUT, 0 };
        int rc = ::poll(&p, 1, left);
        if (rc < 0 && errno != EINTR) {
            err_ = errno;
            break;
        }
        if (rc > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLOUT)) {
            err_ = EIO;
            break;
        }
    }
    if (done == 0 && err_ != 0)
        return -1;
    return static_cast<long>(done);
}

bool SerialDevice::readByte(unsigned char& b, int timeoutMs) {
    if (fd_ < 0)
        return false;
    const int64_t deadline = monotonicMs() + std::max(timeoutMs, 0);
    for (;;) {
        ssize_t r = ::read(fd_, &b, 1);
        if (r == 1)
            return true;
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            err_ = errno;
            return false;
        }
        int left = remainingMs(deadline);
        if (left == 0)
            return false;
        struct pollfd p { fd_, POLLIN, 0 };
        int rc = ::poll(&p, 1, left);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0)
            return false;
        if (!(p.revents & POLLIN))
            return false; // hang-up or error: nothing will come
    }
}

} // namespace plat
