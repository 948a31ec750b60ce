// The serial port object on a pseudo-terminal pair, and the busy pause.
#include "common/pty.h"
#include "common/tempdir.h"
#include "links/comunit.h"
#include "links_test_env.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Reads until a byte other than 0 comes (the far end's bytes travel through
// the kernel a moment later); 0 when none came within about two seconds.
unsigned char nextByte(TCOM& com) {
    // Calls comread up to 1000 times and stops at the first byte that is not 0. A 0 byte sent by
    // the far end therefore looks the same as no byte, so the tests send only non-zero bytes
    // through this helper.
    for (int i = 0; i < 1000; ++i) {
        if (unsigned char b = com.comread())
            return b;
    }
    // Reached only when all 1000 reads came back empty. The caller's ASSERT_EQ then reports 0
    // against the expected byte.
    return 0;
}

// Each test gets its own TCOM and a fresh pseudo-terminal pair. The open port belongs to the
// module rather than to the TCOM object (see PortStateBelongsToTheModule), so one test's port
// would carry into the next without TearDown.
class ComUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder lives for the whole run, so it is emptied here and each test counts only
        // its own dialogs.
        testDialogs().clear();
        ASSERT_FALSE(pty.slave().empty());
    }
    // A failed comopen leaves the module's port closed even after an open one
    // (AMissingPortLeavesItClosedEvenAfterAnOpenOne). Opening a path that does not exist therefore
    // closes whatever the test opened.
    void TearDown() override {
        // Leave the module's port closed for the next test.
        com.comopen("Z:\\dev\\no-such-port");
    }
    TCOM com;
    Pty pty;
};

// Passes only if the previous test's TearDown closed the port. Every call then fails or returns 0,
// and none of them shows a dialog.
TEST_F(ComUnitTest, StartsClosedAndDoesNothingWithoutAPort) {
    EXPECT_FALSE(com.isopen());
    EXPECT_FALSE(com.comwrite("abc"));
    EXPECT_EQ(com.comread(), 0);
    EXPECT_FALSE(com.comclear());
    EXPECT_TRUE(testDialogs().shown.empty());
}

TEST_F(ComUnitTest, OpensThePortRawAt9600With8N1) {
    ASSERT_TRUE(com.comopen(pty.port()));
    EXPECT_TRUE(com.isopen());
    termios tio{};
    // The settings are read through the master descriptor, which reports the line settings that
    // comopen gave the slave end.
    ASSERT_EQ(tcgetattr(pty.master(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));
    EXPECT_EQ(cfgetispeed(&tio), speed_t(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & PARENB, 0u);
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    // With no canonical mode, echo or signal keys, and no CR/NL mapping in or out, every byte
    // passes unchanged in both directions.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_iflag & (ICRNL | INLCR | IGNCR), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_TRUE(testDialogs().shown.empty());
}

TEST_F(ComUnitTest, WritesTheBytesAsTheyAre) {
    ASSERT_TRUE(com.comopen(pty.port()));
    // The explicit length keeps the 0 byte in the string. Built from a plain C string, the text
    // would end at that byte.
    const std::string text("Titel: M\xFC" "ller\r\n\x00\x1B", 16);
    EXPECT_TRUE(com.comwrite(text));
    EXPECT_EQ(pty.receive(text.size()), text);
    EXPECT_TRUE(testDialogs().shown.empty());
}

TEST_F(ComUnitTest, EmptyWriteSendsNothingAndSucceeds) {
    ASSERT_TRUE(com.comopen(pty.port()));
    EXPECT_TRUE(com.comwrite(""));
    // Asks for one byte with a short wait. The empty result shows that an empty write put nothing
    // on the line.
    EXPECT_EQ(pty.receive(1, 50), "");
    EXPECT_TRUE(testDialogs().shown.empty());
}

TEST_F(ComUnitTest, AFullBufferGoesOutWhole) {
    ASSERT_TRUE(com.comopen(pty.port()));
    std::string text(100000, '\0');
    // The letters cycle from A to Z, so a lost, doubled or reordered chunk makes the strings
    // differ.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('A' + i % 26);
    std::string got;
    // The reader drains the far end on its own thread. The pseudo-terminal holds fewer than 100000
    // bytes at once, so comwrite can only finish while bytes are taken off.
    std::thread reader([&] { got = pty.receive(text.size()); });
    const bool ok = com.comwrite(text);
    reader.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, text);
}

TEST_F(ComUnitTest, ATextBeyondTheBufferIsRefusedUnsent) {
    ASSERT_TRUE(com.comopen(pty.port()));
    // This is one byte more than the 100000 that AFullBufferGoesOutWhole sends whole. The text is
    // refused before any byte goes out, and the port stays open.
    EXPECT_FALSE(com.comwrite(std::string(100001, 'x')));
    EXPECT_EQ(pty.receive(1, 100), "");
    EXPECT_TRUE(com.isopen());
}

TEST_F(ComUnitTest, AStoppedLineGivesTheWriteWarning) {
    ASSERT_TRUE(com.comopen(pty.port()));
    // The far end stops the line with XOFF; "p" shows when it has taken effect.
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.master(), &tio), 0);
    // IXON is set on the pair's shared line settings, so the XOFF sent from the master stops
    // output on the slave side that comwrite writes to.
    tio.c_iflag |= IXON;
    ASSERT_EQ(tcsetattr(pty.master(), TCSANOW, &tio), 0);
    pty.send("\x13p");
    ASSERT_EQ(nextByte(com), 'p');

    // With output stopped, no byte leaves. The warning carries ETIMEDOUT, the 3 bytes wanted as
    // "Soll" and the 0 written as "Ist".
    EXPECT_FALSE(com.comwrite("abc"));
    ASSERT_EQ(testDialogs().shown.size(), 1u);
    const ui::DialogRequest& d = testDialogs().shown[0];
    EXPECT_EQ(d.kind, "Warning");
    EXPECT_EQ(d.buttons, ui::mbOK);
    EXPECT_EQ(d.text, "Serial Write-Fehler: \"" + std::to_string(ETIMEDOUT) + "\"\n\rSoll: 3 / Ist: 0");
    EXPECT_TRUE(com.isopen()); // the port stays open
}

TEST_F(ComUnitTest, ReadsOneByteAtATimeAndZeroWhenNothingWaits) {
    ASSERT_TRUE(com.comopen(pty.port()));
    EXPECT_EQ(com.comread(), 0);
    pty.send("ok\r");
    // Only the first byte needs nextByte's wait. Once it has arrived, "k" and "\r" are already
    // waiting, so single comread calls return them in order and then 0.
    EXPECT_EQ(nextByte(com), 'o');
    EXPECT_EQ(com.comread(), 'k');
    EXPECT_EQ(com.comread(), '\r');
    EXPECT_EQ(com.comread(), 0);
}

TEST_F(ComUnitTest, ClearDropsWhatWaits) {
    ASSERT_TRUE(com.comopen(pty.port()));
    pty.send("xyz12345");
    ASSERT_EQ(nextByte(com), 'x');
    // Drops the seven bytes "yz12345" that still waited after the "x".
    EXPECT_TRUE(com.comclear());
    EXPECT_EQ(com.comread(), 0);
    pty.send("n");
    EXPECT_EQ(nextByte(com), 'n'); // a new byte reads again
}

TEST_F(ComUnitTest, OpeningAnotherPortClosesTheFirst) {
    Pty second;
    ASSERT_TRUE(com.comopen(pty.port()));
    ASSERT_TRUE(com.comopen(second.port()));
    EXPECT_TRUE(com.isopen());
    // The first line is free again: it is no longer claimed.
    int fd = open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        close(fd);
    // The write goes out on the second port, the last one opened.
    EXPECT_TRUE(com.comwrite("2"));
    EXPECT_EQ(second.receive(1), "2");
}

TEST_F(ComUnitTest, AMissingPortLeavesItClosedEvenAfterAnOpenOne) {
    ASSERT_TRUE(com.comopen(pty.port()));
    // No such device exists here. The failed open also closes the port that was open before, so
    // writes fail and nothing reaches the first pair.
    EXPECT_FALSE(com.comopen("COM250"));
    EXPECT_FALSE(com.isopen());
    EXPECT_FALSE(com.comwrite("x"));
    EXPECT_EQ(com.comread(), 0);
    EXPECT_EQ(pty.receive(1, 50), "");
    EXPECT_TRUE(testDialogs().shown.empty()); // comopen itself shows nothing
}

TEST_F(ComUnitTest, ARegularFileIsNoPort) {
    TempDir t;
    t.write("datei", "");
    // The file still has 0 bytes afterwards, so neither the open nor the refused write put
    // anything into it.
    EXPECT_FALSE(com.comopen(alsPort(t.path("datei"))));
    EXPECT_FALSE(com.isopen());
    EXPECT_FALSE(com.comwrite("nie"));
    struct stat st {};
    ASSERT_EQ(stat(t.path("datei").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
}

TEST_F(ComUnitTest, PortStateBelongsToTheModule) {
    ASSERT_TRUE(com.comopen(pty.port()));
    TCOM other;
    // A second TCOM sees the port opened through the first and writes to it, because the state is
    // shared by the whole module.
    EXPECT_TRUE(other.isopen());
    EXPECT_TRUE(other.comwrite("m"));
    EXPECT_EQ(pty.receive(1), "m");
}

TEST(ComUnitDelay, ZeroReturnsOnceTheClockHasAdvanced) {
    TCOM com;
    const int64_t before = plat::monotonicMs();
    // Even a delay of 0 waits until the millisecond clock has moved on, so the later reading is
    // strictly greater.
    com.delay(0);
    EXPECT_GT(plat::monotonicMs(), before);
}

TEST(ComUnitDelay, PausesStrictlyLongerThanAsked) {
    TCOM com;
    for (int ms : {1, 20, 250}) {
        const auto t0 = std::chrono::steady_clock::now();
        com.delay(ms);
        // EXPECT_GT rather than GE: each pause must exceed the asked time, for 1, 20 and 250 ms
        // alike.
        EXPECT_GT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(ms)) << ms;
    }
}

TEST(ComUnitDelay, NoPortIsNeeded) {
    EXPECT_EQ(comport, nullptr); // made by the main window, not by this module
    TCOM com;
    // delay runs without the main window's comport and without an open port.
    com.delay(5);
    EXPECT_FALSE(com.isopen());
}

} // namespace
