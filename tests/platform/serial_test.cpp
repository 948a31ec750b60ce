// The host serial device, on a pseudo-terminal pair.
#include "common/fremdsperre.h"
#include "common/pty.h"
#include "common/tempdir.h"
#include "common/fallname.h"
#include "platform/serial.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <cerrno>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

// A port name and the host path plat::serialHostPath should give for it; an empty host means the
// name is refused.
struct SerialCase {
    const char* name;
    const char* host;
};

// Lets gtest show a case as "name" -> "host" in failure output and in parameter listings.
void PrintTo(const SerialCase& c, std::ostream* os) {
    *os << '"' << c.name << "\" -> \"" << c.host << '"';
}

class SerialHostPathTest : public ::testing::TestWithParam<SerialCase> {};

TEST_P(SerialHostPathTest, MapsPortNames) {
    EXPECT_EQ(plat::serialHostPath(GetParam().name), GetParam().host);
}

// COMn maps to /dev/ttyS(n-1) in any letter case, so COM10 gives ttyS9. COM0, a missing or
// non-digit number, a trailing blank, a sign, a number too large to read, other device names and a
// host name all give "".
INSTANTIATE_TEST_SUITE_P(Names, SerialHostPathTest,
                         ::testing::Values(SerialCase{"COM1", "/dev/ttyS0"}, SerialCase{"com2", "/dev/ttyS1"},
                                           SerialCase{"cOm10", "/dev/ttyS9"}, SerialCase{"COM0", ""},
                                           SerialCase{"COM", ""}, SerialCase{"COMx", ""},
                                           SerialCase{"COM1 ", ""}, SerialCase{"COM-1", ""},
                                           SerialCase{"COM99999999999999999999", ""},
                                           SerialCase{"LPT1", ""}, SerialCase{"", ""},
                                           SerialCase{"ttyS0", ""}),
                         Fallname());

TEST(SerialDevice, WindowsPathReachesTheHostDevice) {
    Pty pty;
    ASSERT_FALSE(pty.slave().empty());
    // The pair's port name must resolve to exactly its slave's path.
    EXPECT_EQ(plat::serialHostPath(pty.port()), pty.slave());
}

TEST(SerialDevice, OpensRawAt9600With8N1) {
    Pty pty;
    ASSERT_FALSE(pty.slave().empty());
    plat::SerialDevice dev;
    ASSERT_TRUE(dev.open(pty.port())) << dev.errorCode();
    EXPECT_TRUE(dev.isOpen());

    // A second open of the slave must fail while dev holds it. Root may still get in, so only
    // other users are checked, and any descriptor obtained is closed again.
    int fd = open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // The line is claimed: nobody else (but root) gets in.
    if (geteuid() != 0) {
        EXPECT_LT(fd, 0);
    }
    if (fd >= 0)
        close(fd);

    // Read from the master of the pair: 9600 both ways, 8 data bits, no parity, one stop bit,
    // receiver on with modem lines ignored, and no line editing, echo, signals, input translation,
    // flow control or output processing.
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
    ASSERT_TRUE(dev.open(pty.port()));
    // CR LF, NUL, a byte above 0x7F, ESC, Ctrl-C and DEL would each be changed or acted on by a
    // cooked terminal. The explicit length 12 keeps the NUL and everything after it in the string.
    const std::string out("Hallo\r\n\x00\xE4\x1B\x03\x7F", 12);
    EXPECT_EQ(dev.write(out.data(), out.size(), 1000), long(out.size()));
    EXPECT_EQ(pty.receive(out.size()), out);

    const std::string in("a\r\n\x00\xFF\x03", 6);
    ASSERT_EQ(write(pty.master(), in.data(), in.size()), ssize_t(in.size()));
    std::string got;
    unsigned char b;
    // readByte returns false when nothing arrives within the timeout in milliseconds, which ends
    // the loop; the size check stops it after the six bytes sent.
    while (got.size() < in.size() && dev.readByte(b, 1000))
        got += static_cast<char>(b);
    EXPECT_EQ(got, in);
    EXPECT_FALSE(dev.readByte(b, 5)); // nothing more waits
}

TEST(SerialDevice, ReadByteWaitsForALateByte) {
    Pty pty;
    plat::SerialDevice dev;
    ASSERT_TRUE(dev.open(pty.port()));
    // The child writes only after 50 ms, so readByte must wait instead of returning at once. The
    // 5000 ms limit bounds that wait, and waitpid reaps the child.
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
    TempDir t;
    // An empty regular file is refused with a nonzero error code, and its size staying 0 shows
    // nothing was written to it.
    t.write("datei", "");
    plat::SerialDevice dev;
    EXPECT_FALSE(dev.open(alsPort(t.path("datei"))));
    EXPECT_FALSE(dev.isOpen());
    EXPECT_NE(dev.errorCode(), 0);
    EXPECT_EQ(std::filesystem::file_size(t.path("datei")), 0u);

    EXPECT_FALSE(dev.open("Z:\\dev\\pts\\no-such-terminal"));
    EXPECT_FALSE(dev.open("Z:\\tmp")); // a folder
    EXPECT_FALSE(dev.isOpen());
}

TEST(SerialDevice, AFailedOpenClosesThePortBefore) {
    Pty pty;
    plat::SerialDevice dev;
    ASSERT_TRUE(dev.open(pty.port()));
    // The failed open must also leave the earlier port closed: reading fails and write returns -1.
    EXPECT_FALSE(dev.open("Z:\\dev\\pts\\no-such-terminal"));
    EXPECT_FALSE(dev.isOpen());
    unsigned char b;
    EXPECT_FALSE(dev.readByte(b, 1));
    EXPECT_EQ(dev.write("x", 1, 10), -1);
}

TEST(SerialDevice, AFullLineTimesOutWithAShortWrite) {
    Pty pty;
    plat::SerialDevice dev;
    ASSERT_TRUE(dev.open(pty.port()));
    // Nobody reads the master: the queue fills and the rest cannot go.
    const std::string big(1 << 20, 'x');
    long n = dev.write(big.data(), big.size(), 100);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, long(big.size()));
    EXPECT_NE(dev.errorCode(), 0);
}

TEST(SerialDevice, ALineThatAnotherProgramHoldsIsRefusedUntilItLetsGo) {
    Pty pty;
    ASSERT_FALSE(pty.slave().empty());
    // While andere holds the slave, open fails with EBUSY; after loslassen the same open succeeds.
    FremdeSperre andere(pty.slave());
    ASSERT_TRUE(andere.haelt());
    plat::SerialDevice dev;
    EXPECT_FALSE(dev.open(pty.port()));
    EXPECT_FALSE(dev.isOpen());
    EXPECT_EQ(dev.errorCode(), EBUSY);

    andere.loslassen();
    ASSERT_TRUE(dev.open(pty.port())) << dev.errorCode();
    // Now this program holds the line: the next one is refused, here too.
    FremdeSperre danach(pty.slave());
    EXPECT_FALSE(danach.haelt());
    plat::SerialDevice zweites;
    EXPECT_FALSE(zweites.open(pty.port()));
    EXPECT_EQ(zweites.errorCode(), EBUSY);
    // Reopening its own line lets go first.
    EXPECT_TRUE(dev.open(pty.port())) << dev.errorCode();
}

// Descriptors this process has open now.
int offeneDeskriptoren() {
    // Counts the entries of /proc/self/fd. The iterator's own descriptor is among them on every
    // call, so two counts still compare.
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)e;
        ++n;
    }
    return n;
}

TEST(SerialDevice, ARefusedOpenOfAHeldLineKeepsNoDescriptor) {
    Pty pty;
    ASSERT_FALSE(pty.slave().empty());
    FremdeSperre andere(pty.slave());
    ASSERT_TRUE(andere.haelt());
    plat::SerialDevice dev;
    // Three refused opens must leave the count unchanged, so each refusal closes whatever it
    // opened.
    const int vorher = offeneDeskriptoren();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(dev.open(pty.port()));
        EXPECT_EQ(dev.errorCode(), EBUSY);
    }
    EXPECT_FALSE(dev.isOpen());
    EXPECT_EQ(offeneDeskriptoren(), vorher);
}

} // namespace
