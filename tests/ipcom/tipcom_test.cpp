// Both ends of the message link against real sockets on 127.0.0.1.
#include "common/peer.h"
#include "links/ipcom/ipcom_unit.h"
#include "ui/controls.h"
#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Listening on port 0 lets the system pick a port. The probe closes when it leaves scope, so the
// returned port is unbound. It is also used below as a port where nothing listens.
int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Each test gets a fresh Tipcom server on its own port, with the sender name that prefixes every
// reply.
class ServerEnd : public ::testing::Test {
protected:
    void SetUp() override {
        link = std::make_unique<Tipcom>();
        port = freePort();
        // On failure, the link's last status is printed as the reason.
        ASSERT_TRUE(link->serverinit(port, "SonbrixSoundServer")) << link->getlaststatus();
    }
    // The next complete line, polling as the sound server does.
    std::string nextLine(int ms = 2000) {
        // serverrcv is called repeatedly until it yields a line or ms run out; on timeout the
        // result is empty.
        std::string line;
        pumpUntil([&] { return !(line = link->serverrcv()).empty(); }, ms);
        return line;
    }
    // Waits, with pumpUntil's default timeout, for the link to report the status "connected".
    bool connected() {
        return pumpUntil([&] { return link->getlaststatus() == "connected"; });
    }
    std::unique_ptr<Tipcom> link;
    int port = 0;
};

// The three sends arrive separately, so backspace is shown to work across arrivals. The leading
// 0x08 has nothing to remove, and "b\x08" takes back b.
TEST_F(ServerEnd, BackspaceTakesBackTheLastByte) {
    Peer p(port);
    ASSERT_TRUE(connected());
    ASSERT_TRUE(p.send("\x08" "a"));
    ASSERT_TRUE(p.send("b\x08"));
    ASSERT_TRUE(p.send("c\r"));
    EXPECT_EQ(nextLine(), "ac");
}

// The lambda always returns false, so the pump runs the full 200 ms and collects anything
// delivered early. Nothing must be delivered for the partial "Son".
TEST_F(ServerEnd, KeepsARequestSplitAcrossTwoArrivals) {
    Peer p(port);
    ASSERT_TRUE(connected());
    ASSERT_TRUE(p.send("Son"));
    std::string early;
    pumpUntil([&] { early += link->serverrcv(); return false; }, 200);
    EXPECT_EQ(early, "");
    ASSERT_TRUE(p.send("brix\xA1" "0\r"));
    EXPECT_EQ(nextLine(), "Sonbrix\xA1" "0");
}

// Both messages come in one arrival. After nextLine takes the first, the second is already held
// and is returned by serverrcv without waiting; a third call is empty.
TEST_F(ServerEnd, TwoMessagesArrivingTogetherAreTwoLines) {
    Peer p(port);
    ASSERT_TRUE(connected());
    ASSERT_TRUE(p.send("Sonbrix\xA1" "0\rSonbrix\xA1" "1\xA1" "K\xA1\xA1T\r"));
    EXPECT_EQ(nextLine(), "Sonbrix\xA1" "0");
    EXPECT_EQ(link->serverrcv(), "Sonbrix\xA1" "1\xA1K\xA1\xA1T");
    EXPECT_EQ(link->serverrcv(), "");
}

// A second serverinit on the same port with a blank name succeeds. Replies then carry no prefix.
TEST_F(ServerEnd, ANameOfBlanksSendsTheTextAndCrAlone) {
    ASSERT_TRUE(link->serverinit(port, "   "));
    Peer p(port);
    ASSERT_TRUE(connected());
    ASSERT_TRUE(link->serversend("x\xA1y"));
    EXPECT_EQ(p.receive(), "x\xA1y\r");
}

// A reply is the name, 0xA1, the text and a CR. The client address is the peer's loopback address.
TEST_F(ServerEnd, RepliesCarryTheSenderName) {
    Peer p(port);
    ASSERT_TRUE(connected());
    ASSERT_TRUE(link->serversend("0"));
    EXPECT_EQ(p.receive(), "SonbrixSoundServer\xA1" "0\r");
    EXPECT_EQ(link->servergetclientip(), "127.0.0.1");
}

// The newer connection becomes current. The older client's "eins" is never delivered, and the
// reply goes only to the second client; the first receives nothing within 100 ms.
TEST_F(ServerEnd, ASecondClientBecomesTheOneReadAndAnswered) {
    Peer first(port);
    ASSERT_TRUE(connected());
    Peer second(port);
    pump(200);
    ASSERT_TRUE(first.send("eins\r"));
    ASSERT_TRUE(second.send("zwei\r"));
    EXPECT_EQ(nextLine(), "zwei");
    EXPECT_EQ(link->serverrcv(), "");
    ASSERT_TRUE(link->serversend("antwort"));
    EXPECT_EQ(second.receive(), "SonbrixSoundServer\xA1" "antwort\r");
    EXPECT_EQ(first.receive(100), "");
}

// The older connection closing leaves the status "connected", and the second client is still read.
TEST_F(ServerEnd, TheCloseOfAnOlderConnectionKeepsTheCurrentOne) {
    Peer first(port);
    ASSERT_TRUE(connected());
    Peer second(port);
    pump(200);
    first.close();
    pump(200);
    EXPECT_EQ(link->getlaststatus(), "connected");
    ASSERT_TRUE(second.send("noch da\r"));
    EXPECT_EQ(nextLine(), "noch da");
}

// The Peer is destroyed at the end of the block, which closes the current connection. The status
// then turns "disconnected", the address is cleared, and sends fail.
TEST_F(ServerEnd, TheCloseOfTheCurrentConnectionEndsIt) {
    {
        Peer p(port);
        ASSERT_TRUE(connected());
    }
    EXPECT_TRUE(pumpUntil([&] { return link->getlaststatus() == "disconnected"; }));
    EXPECT_EQ(link->servergetclientip(), "");
    EXPECT_FALSE(link->serversend("x"));
}

// The departed client's unfinished "Sonb" is discarded. The next client's line arrives without it
// in front.
TEST_F(ServerEnd, APartialLineOfAClientThatLeftDoesNotPrefixTheNextClient) {
    {
        Peer p(port);
        ASSERT_TRUE(connected());
        ASSERT_TRUE(p.send("Sonb"));
        std::string early;
        pumpUntil([&] { early += link->serverrcv(); return false; }, 200);
        ASSERT_EQ(early, "");
    }
    ASSERT_TRUE(pumpUntil([&] { return link->getlaststatus() == "disconnected"; }));
    Peer fresh(port);
    ASSERT_TRUE(connected());
    ASSERT_TRUE(fresh.send("Sonbrix\xA1" "0\r"));
    EXPECT_EQ(nextLine(), "Sonbrix\xA1" "0");
}

// A connection that opens and closes again hands the link back to the previous client. The status
// and address never drop in between, and replies reach that client again.
TEST_F(ServerEnd, WhenTheCurrentConnectionLeavesTheNewestOtherClientIsReadAgain) {
    Peer main(port);
    ASSERT_TRUE(connected());
    {
        Peer scan(port);
        pump(100);
    }
    pump(200);
    EXPECT_EQ(link->getlaststatus(), "connected");
    EXPECT_EQ(link->servergetclientip(), "127.0.0.1");
    ASSERT_TRUE(main.send("eins\r"));
    EXPECT_EQ(nextLine(), "eins");
    ASSERT_TRUE(link->serversend("antwort"));
    EXPECT_EQ(main.receive(), "SonbrixSoundServer\xA1" "antwort\r");
}

// OnHttpRefused receives the refused peer's address. Even the valid-looking message after the HTTP
// headers must not be delivered.
TEST_F(ServerEnd, AConnectionThatSpeaksHttpIsClosedBeforeAnyOfItsLinesIsRead) {
    std::vector<std::string> refused;
    link->OnHttpRefused = [&](const std::string& a) { refused.push_back(a); };
    Peer main(port);
    ASSERT_TRUE(connected());
    Peer browser(port);
    pump(100);
    ASSERT_TRUE(browser.send("POST / HTTP/1.1\r\nHost: 127.0.0.1:1309\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n\r\n"
                 "Sonbrix\xA1" "0\xA1\r"));
    std::vector<std::string> lines;
    pumpUntil([&] {
        const std::string l = link->serverrcv();
        if (!l.empty()) lines.push_back(l);
        return false;
    }, 300);
    // gtest evaluates the streamed message only when the check fails, so front() runs only when
    // lines is non-empty.
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_EQ(refused, (std::vector<std::string>{"127.0.0.1"}));
    // The browser's connection is gone.
    char c = 0;
    // recv returns 0 only once the peer has closed in order. With MSG_DONTWAIT and no data it
    // returns -1, so the pump keeps retrying.
    EXPECT_TRUE(pumpUntil([&] { return ::recv(browser.fd(), &c, 1, MSG_DONTWAIT) == 0; }));
    // The client that was there before is read again.
    ASSERT_TRUE(main.send("Sonbrix\xA1" "0\r"));
    EXPECT_EQ(nextLine(), "Sonbrix\xA1" "0");
}

// Ten more peers than the link holds are opened. The count must reach the limit, must not exceed
// it after settling, and the newest peer must still be read.
TEST_F(ServerEnd, ConnectionsLeftOpenAreBounded) {
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < Tipcom::kHeldConnections + 10; ++i) peers.push_back(std::make_unique<Peer>(port));
    ASSERT_TRUE(pumpUntil([&] { return link->Server->connectionCount() >= Tipcom::kHeldConnections; }));
    pump(200);
    EXPECT_LE(link->Server->connectionCount(), Tipcom::kHeldConnections);
    ASSERT_TRUE(peers.back()->send("letzter\r"));
    EXPECT_EQ(nextLine(), "letzter");
}

// A second link on the same port fails. Its status carries the socket layer's message, which is
// neither empty nor "disconnected".
TEST_F(ServerEnd, APortInUseFailsWithTheSocketLayersMessage) {
    Tipcom other;
    EXPECT_FALSE(other.serverinit(port, "x"));
    EXPECT_NE(other.getlaststatus(), "");
    EXPECT_NE(other.getlaststatus(), "disconnected");
}

// ---------------------------------------------------------------- client end

class ClientEnd : public ::testing::Test {
protected:
    // A plain QTcpServer on a system-chosen port plays the other end of the link.
    void SetUp() override {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        link = std::make_unique<Tipcom>();
    }
    // Returns nullptr if no connection arrives before pumpUntil gives up, as
    // QTcpServer::nextPendingConnection does when none is pending.
    QTcpSocket* accepted() {
        pumpUntil([&] { return server.hasPendingConnections(); });
        return server.nextPendingConnection();
    }
    // After the bytes are written, a 50 ms pump gives the link's socket time to receive them
    // before the test reads.
    void write(QTcpSocket* s, const std::string& bytes) {
        s->write(bytes.data(), static_cast<qint64>(bytes.size()));
        s->waitForBytesWritten(1000);
        pump(50);
    }
    // Accumulates until at least n bytes arrive or pumpUntil times out; on timeout it returns what
    // arrived so far.
    std::string read(QTcpSocket* s, size_t n) {
        std::string got;
        pumpUntil([&] {
            got += s->readAll().toStdString();
            return got.size() >= n;
        });
        return got;
    }
    QTcpServer server;
    std::unique_ptr<Tipcom> link;
};

// The name " Sonbrix " is trimmed. "Sonbrix" (7) plus 0xA1, "0" and CR gives the 10 bytes awaited.
TEST_F(ClientEnd, ConnectsSendsAndReadsAWholeReply) {
    ASSERT_TRUE(link->clientinit("127.0.0.1", server.serverPort(), " Sonbrix "));
    EXPECT_EQ(link->getlaststatus(), "connected");
    EXPECT_TRUE(link->clientcheckinit());
    QTcpSocket* s = accepted();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(link->clientsend("0"));
    EXPECT_EQ(read(s, 10), "Sonbrix\xA1" "0\r");
    write(s, "SonbrixSoundServer\xA1-613097\xA1" "1.00\xA1X\r");
    EXPECT_EQ(link->clientrcv(), "SonbrixSoundServer\xA1-613097\xA1" "1.00\xA1X");
}

// The client keeps no partial reply. "SonbrixSound" yields nothing and is lost, so only
// "Server\xA15" is returned.
TEST_F(ClientEnd, AReplySplitAcrossTwoArrivalsIsNotRecognised) {
    ASSERT_TRUE(link->clientinit("localhost", server.serverPort(), "Sonbrix"));
    QTcpSocket* s = accepted();
    ASSERT_NE(s, nullptr);
    write(s, "SonbrixSound");
    EXPECT_EQ(link->clientrcv(), "");
    write(s, "Server\xA1" "5\r");
    // The first part is gone: what is left is no reply of the sound server.
    EXPECT_EQ(link->clientrcv(), "Server\xA1" "5");
}

// Two replies in one arrival are returned one per call, then an empty string.
TEST_F(ClientEnd, TwoRepliesTogetherAreReadOneByOne) {
    ASSERT_TRUE(link->clientinit("127.0.0.1", server.serverPort(), "Sonbrix"));
    QTcpSocket* s = accepted();
    ASSERT_NE(s, nullptr);
    write(s, "A\rB\r");
    EXPECT_EQ(link->clientrcv(), "A");
    EXPECT_EQ(link->clientrcv(), "B");
    EXPECT_EQ(link->clientrcv(), "");
}

// The client end never treats 0x08 as a backspace.
TEST_F(ClientEnd, BackspaceIsAnOrdinaryByteHere) {
    ASSERT_TRUE(link->clientinit("127.0.0.1", server.serverPort(), "Sonbrix"));
    QTcpSocket* s = accepted();
    ASSERT_NE(s, nullptr);
    write(s, "ab\x08" "c\r");
    EXPECT_EQ(link->clientrcv(), "ab\x08" "c");
}

// Once the server side closes, clientcheckinit turns false, the status becomes "disconnected", and
// sends fail.
TEST_F(ClientEnd, APeerThatClosesEndsTheConnection) {
    ASSERT_TRUE(link->clientinit("127.0.0.1", server.serverPort(), "Sonbrix"));
    QTcpSocket* s = accepted();
    ASSERT_NE(s, nullptr);
    s->close();
    EXPECT_TRUE(pumpUntil([&] { return !link->clientcheckinit(); }));
    EXPECT_EQ(link->getlaststatus(), "disconnected");
    EXPECT_FALSE(link->clientsend("0"));
}

// An empty host, a port where nothing listens, and a malformed address each make clientinit answer
// false. With no connection, clientsend also answers false.
TEST_F(ClientEnd, FailuresAnswerFalseWithTheirMessage) {
    EXPECT_FALSE(link->clientinit("", server.serverPort(), "Sonbrix"));
    const int closedPort = freePort();
    EXPECT_FALSE(link->clientinit("127.0.0.1", closedPort, "Sonbrix"));
    EXPECT_NE(link->getlaststatus(), "disconnected");
    EXPECT_NE(link->getlaststatus(), "");
    EXPECT_FALSE(link->clientcheckinit());
    EXPECT_FALSE(link->clientinit("1.2.3.4.5", server.serverPort(), "Sonbrix"));
    EXPECT_FALSE(link->clientsend("0"));
}

// datenzerlegen fills the daten list with the fields of one message: "Sonbrix\xA11\xA1Winamp
// v1.x\xA1\xA1Tag" gives five fields, the fourth empty. Empty input clears the list.
TEST(TipcomWindow, KeepsTheFieldsOfTheLastSplit) {
    Tipcom link;
    EXPECT_EQ(link.caption(), "IPCOM Unit (Debug-Screen)");
    EXPECT_FALSE(link.isVisible());
    link.datenzerlegen("Sonbrix\xA1" "1\xA1Winamp v1.x\xA1\xA1Tag");
    ASSERT_EQ(link.daten->count(), 5);
    EXPECT_EQ(link.daten->item(2), "Winamp v1.x");
    EXPECT_EQ(link.daten->item(3), "");
    link.datenzerlegen("");
    EXPECT_EQ(link.daten->count(), 0);
}

// ScriptedDialogs records each dialog shown and answers from answers; the scope installs it for
// this test only. Button3 and Button7 report "keine Daten". Button8's prompt is cancelled. Button4
// shows its input dialog with the default text, then the send error.
TEST(TipcomWindow, TestButtonsReportThroughMessages) {
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogHandler scope(&dialogs);
    Tipcom link;
    link.Button3->click();
    link.Button7->click();
    dialogs.answers = {"Cancel"};
    link.Button8->click();  // cancelled: nothing is sent, nothing shown
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"keine Daten", "keine Daten", "Bitte Text eingeben:"}));
    dialogs.clear();
    link.Button4->click();  // default text, but no client: the send fails
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].title, "Eingabe");
    EXPECT_EQ(dialogs.shown[0].value, "Dies ist ein Test (vom Server)!");
    EXPECT_EQ(dialogs.shown[1].text, "Fehler beim Senden");
}

} // namespace
