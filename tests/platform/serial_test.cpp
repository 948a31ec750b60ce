// The host serial device, on a pseudo-terminal pair.
#include "platform/serial.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

struct SerialCase {
    const char* name;
    const char* host;
};

void PrintTo(const SerialCase& c, std::ostream* os) {
    *os << '"' << c.name << "\" -> \"" << c.host << '"';
}

class SerialHostPathTest : public ::testing::TestWithParam<SerialCase> {};

TEST_P(SerialHostPathTest, MapsPortNames) {
    EXPECT_EQ(plat::serialHostPath(GetParam().name), GetParam().host);
}

INSTANTIATE_TEST_SUITE_P(Names, SerialHostPathTest,
                         ::testing::Values(SerialCase{"COM1", "/dev/ttyS0"}, SerialCase{"com2", "/dev/ttyS1"},
                                           SerialCase{"cOm10", "/dev/ttyS9"}, SerialCase{"COM0", ""},
                                           SerialCase{"COM", ""}, SerialCase{"COMx", ""},
                                           SerialCase{"COM1 ", ""}, SerialCase{"COM-1", ""},
                                           SerialCase{"COM99999999999999999999", ""},
                                           SerialCase{"LPT1", ""}, SerialCase{"", ""},
                                           SerialCase{"ttyS0", ""}));

// A pseudo-terminal: the master is the far end of the line.
class Pty {
public:
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        char name[128] = {};
        if (ptsname_r(master_, name, sizeof name) == 0)
            slave_ = name;
    }
    ~Pty() {
        if (master_ >= 0)
            close(master_);
    }
    int master() const { return master_; }
    const std::string& slave() const { return slave_; }
    // "/dev/pts/3" as the program names it: "Z:\dev\pts\3".
    std::string windowsName() const {
        std::string s = "Z:" + slave_;
        for (char& c : s)
            if (c == '/')
                c = '\\';
        return s;
    }
    std::string readMaster(size_t want, int timeoutMs = 2000) {
        std::string got;
        while (got.size() < want) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) != 1)
                break;
            char buf[4096];
            ssize_t r = read(master_, buf, sizeof buf);
            if (r <= 0)
                break;
            got.append(buf, static_cast<size_t>(r));
        }
        return got;
    }

private:
    int master_ = -1;
    std::string slave_;
};

TEST(SerialDevice, WindowsPathReachesTheHostDevice) {
    Pty pty;
    ASSERT_FALSE(pty.slave().empty());
    EXPECT_EQ(plat::serialHostPath(pty.windowsName()), pty.slave());
}

TEST(SerialDevice, OpensRawAt9600With8N1) {
    Pty pty;
    ASSERT_FALSE(pty.slave().empty());
    plat::SerialDevice dev;
    ASSERT_TRUE(dev.open(pty.windowsName())) << dev.errorCode();
    EXPECT_TRUE(dev.isOpen());

    int fd = open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // The line is claimed: nobody else (but root) gets in.
    if (geteuid() != 0) {
        EXPECT_LT(fd, 0);
    }
    if (fd >= 0)
        close(fd);

    termios tio{};
    ASSERT_EQ(tcgetattr(pty.master(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));
    EXPECT_EQ(cfgetispeed(&tio), speed_t(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

TEST(SerialDevice, BytesPassUnchangedBothWays) {
    Pty pty;
    plat::SerialDevice dev;
    ASSERT_TRUE(dev.open(pty.windowsName()));
    const std::string out("Hallo\r\n\x00\xE4\x1B\x03\x7F", 12);
    EXPECT_EQ(dev.write(out.data(), out.size(), 1000), long(out.size()));
    EXPECT_EQ(pty.readMaster(out.size()), out);

    const std::string in("a\r\n\x00\xFF\x03", 6);
    ASSERT_EQ(write(pty.master(), in.data(), in.size()), ssize_t(in.size()));
    std::string got;
    unsigned char b;
    while (got.size() < in.size() && dev.readByte(b, 1000))
        got += static_cast<char>(b);
    EXPECT_EQ(got, in);
    EXPECT_FALSE(dev.readByte(b, 5)); // nothing more waits
}

TEST(SerialDevice, ReadByteWaitsForALateByte) {
    Pty pty;
    plat::SerialDevice dev;
    ASSERT_TRUE(dev.open(pty.windowsName()));
    pid_t child = fork();
    if (child == 0) {
        usleep(50 * 1000);
        (void)!write(pty.master(), "Z", 1);
        _exit(0);
    }
    unsigned char b = 0;
    EXPECT_TRUE(dev.readByte(b, 5000));
    EXPECT_EQ(b, 'Z');
    int status;
    waitpid(child, &status, 0);
}

TEST(SerialDevice, RefusesWhatIsNoTerminal) {
    char tmpl[] = "/tmp/sonbrix-serial-test-XXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    std::string win = std::string("Z:") + tmpl;
    for (char& c : win)
        if (c == '/')
            c = '\\';
    plat::SerialDevice dev;
    EXPECT_FALSE(dev.open(win));
    EXPECT_FALSE(dev.isOpen());
    EXPECT_NE(dev.errorCode(), 0);
    EXPECT_EQ(std::filesystem::file_size(tmpl), 0u);
    unlink(tmpl);

    EXPECT_FALSE(dev.open("Z:\\dev\\pts\\no-such-terminal"));
    EXPECT_FALSE(dev.open("Z:\\tmp")); // a folder
    EXPECT_FALSE(dev.isOpen());
}

TEST(SerialDevice, AFailedOpenClosesThePortBefore) {
    Pty pty;
    plat::SerialDevice dev;
    ASSERT_TRUE(dev.open(pty.windowsName()));
    EXPECT_FALSE(dev.open("Z:\\dev\\pts\\no-such-terminal"));
    EXPECT_FALSE(dev.isOpen());
    unsigned char b;
    EXPECT_FALSE(dev.readByte(b, 1));
    EXPECT_EQ(dev.write("x", 1, 10), -1);
}

TEST(SerialDevice, AFullLineTimesOutWithAShortWrite) {
    Pty pty;
    plat::SerialDevice dev;
    ASSERT_TRUE(dev.open(pty.windowsName()));
    // Nobody reads the master: the queue fills and the rest cannot go.
    const std::string big(1 << 20, 'x');
    long n = dev.write(big.data(), big.size(), 100);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, long(big.size()));
    EXPECT_NE(dev.errorCode(), 0);
}

} // namespace
