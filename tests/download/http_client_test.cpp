// The HTTP client of the downloads against a server on 127.0.0.1: what it
// writes, where its events arrive, what it refuses to follow, and that an
// abort ends a stalled transfer.
#include "download/http_server.h"
#include "platform/files.h"
#include "platform/http.h"
#include "common/kleinescheibe.h"
#include "common/loopback_listener.h"
#include "common/tempdir.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gmock/gmock.h>

#include <filesystem>
#include <limits>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using ::testing::HasSubstr;
using ::testing::Not;
using Result = plat::HttpClient::Result;

namespace {

// Each test gets its own loopback server, temporary directory and client. body() gives the client
// the file name in the form dir.win makes, while gibt() checks that same file through dir.path, so
// a test can tell a missing body file from an empty one.
class HttpClientTest : public ::testing::Test {
protected:
    TestHttpServer server;
    TempDir dir;
    plat::HttpClient http;
    std::string body() const { return dir.win("body.bin"); }
    bool gibt() const { return std::filesystem::exists(dir.path("body.bin")); }
};

TEST_F(HttpClientTest, TheBodyGoesIntoTheNamedFileAndTheEventsArriveOnTheMainThread) {
    // There are 70000 bytes, so both bytesTotal and bytesReceived can be checked against the
    // length the server announced in its Content-Length header.
    const std::string inhalt(70000, 'q');
    // /a and /b answer 302 and only /c answers 200, so the client has to follow two redirects to
    // reach the body.
    server.umleitung("/a", "/b");
    server.umleitung("/b", "/c");
    server.datei("/c", inhalt);
    http.bodyFile = body();
    int events = 0;
    bool hauptthread = true;
    http.onHostResolved = [&] {
        ++events;
        // The flag is combined with && so that a single callback off the application's thread
        // leaves it false for good.
        hauptthread = hauptthread && QThread::currentThread() == QCoreApplication::instance()->thread();
    };
    EXPECT_TRUE(http.get(server.url("/a")));
    EXPECT_EQ(http.result(), Result::Ok);
    EXPECT_EQ(http.statusCode(), 200);
    EXPECT_EQ(http.statusLine(), "HTTP/1.1 200 OK");
    EXPECT_EQ(events, 3) << "one per request: the first and each redirect";
    EXPECT_TRUE(hauptthread);
    EXPECT_EQ(http.bytesTotal(), 70000);
    EXPECT_EQ(http.bytesReceived(), 70000);
    std::string daten;
    ASSERT_TRUE(plat::readFile(body(), daten));
    EXPECT_EQ(daten, inhalt);
    // Every route of the test server answers with Connection: close, so after get() returns no
    // connection is expected to remain.
    EXPECT_FALSE(http.connected());
}

TEST_F(HttpClientTest, NoAnswerLeavesNoFileAndAnEmptyAnswerAnEmptyOne) {
    http.bodyFile = body();
    // The server exists only to hand out a free port. Deleting it closes its listening socket, so
    // a later get() on that URL finds nobody there.
    TestHttpServer* weg = new TestHttpServer();
    const std::string tot = weg->url("/x");
    delete weg; // nobody listens on that port any more
    EXPECT_FALSE(http.get(tot));
    EXPECT_EQ(http.result(), Result::Failed);
    EXPECT_FALSE(http.errorText().empty());
    // A failed connection must not create the body file at all, while an answer with
    // Content-Length 0 must create a file of size 0.
    EXPECT_FALSE(gibt());

    server.datei("/leer", "");
    EXPECT_TRUE(http.get(server.url("/leer")));
    EXPECT_TRUE(gibt());
    EXPECT_EQ(std::filesystem::file_size(dir.path("body.bin")), 0u);
}

TEST_F(HttpClientTest, ARedirectToAnotherSchemeIsNotFollowed) {
    dir.write("geheim.txt", "nicht fuer das Netz");
    // The Location header names a local file through the file scheme.
    server.umleitung("/boese", "file://" + dir.path("geheim.txt"));
    http.bodyFile = body();
    EXPECT_FALSE(http.get(server.url("/boese")));
    std::string daten;
    // The result of readFile is ignored: a missing file leaves daten empty, and that passes the
    // check as well.
    plat::readFile(body(), daten);
    EXPECT_THAT(daten, Not(HasSubstr("nicht fuer das Netz")));
}

TEST_F(HttpClientTest, CredentialsGoOnlyToTheHostTheyWereGivenFor) {
    TestHttpServer fremd;
    fremd.datei("/x", "fremder Inhalt, lang genug");
    // The two servers listen on different ports, so the redirect leads to another host:port than
    // the one the credentials were given for.
    server.umleitung("/x", fremd.url("/x"));
    http.bodyFile = body();
    http.userId = "anna";
    http.password = "geheim";
    // The From value carries CR LF and then a second header line. The checks below require the
    // line break to be dropped, so the rest stays inside the From value.
    http.from = "Sonbrix\r\nX-Eingeschleust: 1";
    EXPECT_TRUE(http.get(server.url("/x")));
    // Exactly one request on each side means the redirect was followed once, and index [0] is
    // valid.
    ASSERT_EQ(server.anfragen().size(), 1u);
    ASSERT_EQ(fremd.anfragen().size(), 1u);
    // The expected header is built the way Basic credentials are formed, as base64 of
    // "user:password", and is not written out by hand.
    const std::string basic = "Basic " + QByteArray("anna:geheim").toBase64().toStdString();
    EXPECT_THAT(server.anfragen()[0].kopf, HasSubstr("\r\nAuthorization: " + basic + "\r\n"));
    EXPECT_THAT(fremd.anfragen()[0].kopf, Not(HasSubstr("Authorization")));
    EXPECT_THAT(server.anfragen()[0].kopf, HasSubstr("\r\nFrom: SonbrixX-Eingeschleust: 1"))
        << "a line break never reaches the header";
    EXPECT_THAT(server.anfragen()[0].kopf, Not(HasSubstr("\r\nX-Eingeschleust")));
}

TEST_F(HttpClientTest, AnAbortEndsAStalledTransferAndDisconnectWaitsForIt) {
    // The server announces 100000 bytes, sends 5000 and then stalls, so without the abort get()
    // would never return.
    server.haengt("/steht", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(5000, 's'));
    http.bodyFile = body();
    bool warVerbunden = false;
    QTimer t;
    t.setInterval(20);
    // The timer fires every 20 ms while get() runs its event processing. Once the stall is under
    // way, the timeout records connected() and calls disconnect() from inside the running get().
    QObject::connect(&t, &QTimer::timeout, [&] {
        // Both conditions are needed: haengend() can already be 1 before the 5000 bytes have
        // arrived, and the file-size check would then fail.
        if (server.haengend() != 1 || http.bytesReceived() < 5000) return;
        t.stop();
        warVerbunden = http.connected();
        http.disconnect();
    });
    t.start();
    EXPECT_FALSE(http.get(server.url("/steht")));
    EXPECT_TRUE(warVerbunden);
    EXPECT_FALSE(http.connected());
    EXPECT_EQ(http.result(), Result::Aborted);
    // bytesTotal keeps the announced length, while the file holds exactly what arrived.
    EXPECT_EQ(http.bytesTotal(), 100000);
    EXPECT_EQ(std::filesystem::file_size(dir.path("body.bin")), 5000u);
    QElapsedTimer w;
    w.start();
    while (server.vomClientGeschlossen() != 1 && w.elapsed() < 10000) QCoreApplication::processEvents();
    EXPECT_EQ(server.vomClientGeschlossen(), 1);
}

TEST_F(HttpClientTest, AClientGoneWhileItsTransferRunsLeavesNothingBehind) {
    server.haengt("/steht", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    // The client is on the heap so it can be deleted right after get() returns, while events of
    // its transfer may still be queued.
    auto* h = new plat::HttpClient();
    h->bodyFile = body();
    QTimer t;
    t.setInterval(20);
    QObject::connect(&t, &QTimer::timeout, [&] {
        // Only the header was sent, so this waits for the stall alone and then aborts with abort()
        // rather than disconnect().
        if (server.haengend() != 1) return;
        t.stop();
        h->abort();
    });
    t.start();
    h->get(server.url("/steht"));
    delete h;
    // Events of the ended transfer that were still queued must find nothing.
    QCoreApplication::processEvents();
    QElapsedTimer w;
    w.start();
    while (server.vomClientGeschlossen() != 1 && w.elapsed() < 10000) QCoreApplication::processEvents();
    EXPECT_EQ(server.vomClientGeschlossen(), 1);
}

} // namespace

namespace {

TEST_F(HttpClientTest, AnEndlessBodyStopsAtTheBound) {
    // 3 << 20 is 3145728 bytes.
    http.maxBodyBytes = 3 << 20;
    http.bodyFile = body();
    // The endless route sends 64 KiB blocks without any length, so only the client's bound can end
    // the transfer.
    server.endlos("/endlos.mp3");
    EXPECT_FALSE(http.get(server.url("/endlos.mp3")));
    EXPECT_EQ(http.result(), Result::TooLarge);
    // The bound appears in the message as the decimal number 3145728.
    EXPECT_THAT(http.errorText(), HasSubstr(std::to_string(3 << 20)));
    ASSERT_TRUE(gibt());
    EXPECT_LE(std::filesystem::file_size(dir.path("body.bin")), uintmax_t(3) << 20);
    // An announced length beyond the bound ends the transfer before its body.
    server.abgebrochen("/gross.mp3", std::string(1000, 'g'), 5u << 20);
    EXPECT_FALSE(http.get(server.url("/gross.mp3")));
    EXPECT_EQ(http.result(), Result::TooLarge);
    // Below the bound nothing changes.
    server.datei("/klein.mp3", std::string(1u << 20, 'k'));
    EXPECT_TRUE(http.get(server.url("/klein.mp3")));
    EXPECT_EQ(std::filesystem::file_size(dir.path("body.bin")), uintmax_t(1) << 20);
}

TEST_F(HttpClientTest, CharactersThatWouldChangeTheRequestArePercentEncoded) {
    http.bodyFile = body();
    // The server matches the exact path of the request line, so a route answers only if the client
    // sent exactly this encoding.
    server.datei("/ok/Lied%20%231.mp3", "eins");
    server.datei("/ok/A%09B%20C%7F.mp3", "zwei");
    // In "Lied%20#1.mp3" the existing %20 stays as it is, while '#' becomes %23 and is not taken
    // as the start of a fragment.
    EXPECT_TRUE(http.get(server.url("/ok/Lied%20#1.mp3")));
    // Tab, space and DEL each become %XX with upper-case hex.
    EXPECT_TRUE(http.get(server.url("/ok/A\tB C\x7F.mp3")));
    // What is no part of a name stays as it is.
    server.datei("/q?a=1&b=%41", "drei");
    EXPECT_TRUE(http.get(server.url("/q?a=1&b=%41")));
    // anfragen() returns a copy taken under the server's lock, so a does not change afterwards.
    const auto a = server.anfragen();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].pfad, "/ok/Lied%20%231.mp3");
    EXPECT_EQ(a[1].pfad, "/ok/A%09B%20C%7F.mp3");
    EXPECT_EQ(a[2].pfad, "/q?a=1&b=%41");
}

// Only the free space bounds a body: the disk keeps a reserve, a body the
// rest cannot hold is refused at once when its length is announced, and at
// the bound when it is not; the message says how much is free and needed.
TEST_F(HttpClientTest, ABodyIsBoundByTheFreeSpaceAloneAndTheMessageSaysSo) {
    // By default no byte bound is set, so only free space limits a body.
    EXPECT_EQ(http.maxBodyBytes, std::numeric_limits<int64_t>::max());
    KleineScheibe voll(1024);
    ASSERT_TRUE(voll.mounted()) << "tmpfs: " << voll.error();
    const std::string datei = voll.path("body.bin");
    http.bodyFile = plat::winPath(datei);

    // 2097152 bytes are announced, but free space minus the reserve is 1048576 - 524288 = 524288
    // bytes, so the body is refused before its first byte.
    server.abgebrochen("/gross.mp3", std::string(1000, 'g'), 2u << 20);
    EXPECT_FALSE(http.get(server.url("/gross.mp3")));
    EXPECT_EQ(http.result(), Result::NoSpace);
    EXPECT_EQ(http.errorText(), "Nicht genug Speicherplatz f\xFCr die Datei: frei sind 1048576 Bytes, davon "
                                "524288 Bytes als Reserve, n\xF6tig sind 2097152 Bytes - Download abgebrochen");
    EXPECT_FALSE(std::filesystem::exists(datei)) << "refused before its body";

    // Without a length the client writes until it would pass the 524288 usable bytes, which keeps
    // the file at or below that size.
    server.endlos("/endlos.mp3");
    EXPECT_FALSE(http.get(server.url("/endlos.mp3")));
    EXPECT_EQ(http.result(), Result::NoSpace);
    EXPECT_EQ(http.errorText(), "Nicht genug Speicherplatz f\xFCr die Datei: frei sind 1048576 Bytes, davon "
                                "524288 Bytes als Reserve, n\xF6tig sind mehr als 524288 Bytes - Download abgebrochen");
    ASSERT_TRUE(std::filesystem::exists(datei));
    EXPECT_LE(std::filesystem::file_size(datei), 524288u);

    // Where there is room, a body beyond 2 GiB is taken like any other: this
    // one ends only because the server breaks it off.
    KleineScheibe gross(int64_t(8) << 20);
    ASSERT_TRUE(gross.mounted()) << "tmpfs: " << gross.error();
    http.bodyFile = plat::winPath(gross.path("body.bin"));
    // size_t(3) << 30 is 3221225472 bytes, more than a 32-bit signed length can hold. Only 1000
    // bytes come, so the result is Failed from the early close, not NoSpace or TooLarge.
    server.abgebrochen("/riesig.mp3", std::string(1000, 'r'), size_t(3) << 30);
    EXPECT_FALSE(http.get(server.url("/riesig.mp3")));
    EXPECT_EQ(http.result(), Result::Failed) << http.errorText();
    EXPECT_EQ(std::filesystem::file_size(gross.path("body.bin")), 1000u);
}

// The common failures in the window's language; the library's own text
// follows where it tells more.
TEST_F(HttpClientTest, CommonFailuresAreNamedInGerman) {
    http.bodyFile = body();
    int tot = 0;
    {
        TestHttpServer weg;
        tot = weg.port();
    }
    EXPECT_FALSE(http.get("http://127.0.0.1:" + std::to_string(tot) + "/x.mp3"));
    EXPECT_EQ(http.errorText(), "Keine Verbindung zum Server 127.0.0.1:" + std::to_string(tot) +
                                    " (Verbindungsaufbau abgelehnt)");

    // Names under .invalid are reserved and never resolve.
    EXPECT_FALSE(http.get("http://nirgends.invalid/x.mp3"));
    EXPECT_EQ(http.errorText(), "Unbekannter Server: der Name nirgends.invalid kann nicht aufgel\xF6st werden");

    server.umleitung("/datei", "file:///etc/hostname");
    EXPECT_FALSE(http.get(server.url("/datei")));
    EXPECT_EQ(http.errorText(), "Das Protokoll \"file\" wird nicht unterst\xFCtzt, nur http und https");

    // A server that speaks no TLS where https was asked for: it answers the
    // greeting in plain HTTP.
    int port = 0;
    // This is a raw listener without TLS. It answers whatever arrives with a plain-text 400, so
    // the handshake for https has to fail.
    const int fd = listenOnLoopback(port);
    ASSERT_NE(port, 0);
    std::thread klartext([fd] {
        const int c = ::accept(fd, nullptr, nullptr);
        if (c < 0) return;
        char buf[512];
        if (::recv(c, buf, sizeof buf, 0) > 0) {
            const char antwort[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
            // MSG_NOSIGNAL turns a client that has already closed into an error return rather than
            // a SIGPIPE that would end the test process.
            if (::send(c, antwort, sizeof antwort - 1, MSG_NOSIGNAL) < 0) { /* the client has gone */ }
        }
        ::close(c);
    });
    EXPECT_FALSE(http.get("https://127.0.0.1:" + std::to_string(port) + "/x.mp3"));
    // The thread is joined before fd is closed, so accept() never runs on a closed descriptor.
    klartext.join();
    ::close(fd);
    // Only the start and the end are fixed, because the part in parentheses is the library's own
    // text.
    EXPECT_THAT(http.errorText(), ::testing::StartsWith("Die gesicherte Verbindung (TLS) zum Server 127.0.0.1:" +
                                                        std::to_string(port) + " ist fehlgeschlagen ("));
    EXPECT_THAT(http.errorText(), ::testing::EndsWith(")"));
}

} // namespace
