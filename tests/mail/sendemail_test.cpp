// The mail library against a real SMTP server on 127.0.0.1.
#include "common/fallname.h"
#include "common/smtpsink.h"
#include "platform/mail.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

using smtptest::SmtpSink;

namespace {

const std::string kAbsender = "sonbrix@example.org";
const std::string kEmpfaenger = "autor@example.net";
const std::string kName = "Sonbrix 3.52a ABCDEFGHIJKLMNOPQRSTUVWXY_7";


// Sends with the sender address also given as the login, so an empty password means no AUTH is
// tried. The default text uses "\n\r" between lines, the form the program hands over.
bool send(const std::string& server, const std::string& passwort, const std::string& text = "\n\rHallo\n\r",
          const std::string& betreff = "Feedback") {
    return plat::sendemail(kEmpfaenger, kAbsender, kName, server, kAbsender, passwort, betreff, text);
}

// Restores the library's defaults after each test.
class Mail : public ::testing::Test {
protected:
    // The timeouts, CA file and loopback flag are global to the mail library, so a test that
    // changes them would otherwise leave them set for every later test.
    void TearDown() override {
        plat::setMailTimeouts(plat::MailTimeouts{});
        plat::setMailCaFile("");
        plat::setMailLoopbackCountsAsRemote(false);
    }
};

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

} // namespace

// The body carries bytes above 0x7F that the declared windows-1252 charset must carry unchanged,
// and uses "\n\r" between lines. The check then walks the whole exchange in both directions for
// line breaks other than CR LF.
TEST_F(Mail, APlainMailArrivesWithItsHeaderAndTheBodyAsWindows1252) {
    SmtpSink sink;
    ASSERT_TRUE(sink.start());
    const std::string text = "\n\rUser: J\xFCrgen \xC4" "rger\n\rMail:j@example.org\n\r\n\rEin \x80-Betrag, 1=1.";
    ASSERT_TRUE(send(sink.server(), "", text)) << plat::lastMailError();
    ASSERT_TRUE(sink.waitForMails(1));
    const smtptest::Mail m = sink.mails()[0];
    EXPECT_EQ(m.text("mail_from"), kAbsender);
    ASSERT_EQ(m.info.value("rcpt_tos").toArray().size(), 1);
    EXPECT_EQ(m.info.value("rcpt_tos").toArray()[0].toString().toStdString(), kEmpfaenger);
    EXPECT_EQ(m.text("subject"), "Feedback");
    EXPECT_EQ(m.text("from_name"), kName);
    EXPECT_EQ(m.text("from_addr"), kAbsender);
    EXPECT_EQ(m.text("content_type"), "text/plain");
    EXPECT_EQ(m.text("charset"), "windows-1252");
    // The body as the program wrote it, its line breaks as CR LF, and the
    // line break that SMTP data ends with.
    EXPECT_EQ(m.body, smtptest::angekommen(text) + "\r\n");
    EXPECT_FALSE(m.info.value("tls").toBool());
    // CR LF alone on the wire.
    const std::string wire = sink.allWire();
    // Each LF must follow a CR and each CR must precede an LF. For example, "a\nb" fails at the LF
    // and "a\rb" fails at the CR.
    for (size_t i = 0; i < wire.size(); ++i) {
        if (wire[i] == '\n') {
            ASSERT_TRUE(i > 0 && wire[i - 1] == '\r') << "bare LF at " << i;
        }
        if (wire[i] == '\r') {
            ASSERT_TRUE(i + 1 < wire.size() && wire[i + 1] == '\n') << "bare CR at " << i;
        }
    }
    // No password, no login.
    EXPECT_TRUE(sink.logins().empty());
}

struct BodyCase {
    const char* name;
    std::string text;     // as the program hands it over
    std::string arrives;  // decoded at the server
};

// Deriving from Mail gives each parameterised case the same TearDown reset.
class MailBody : public Mail, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(MailBody, ArrivesIntactAfterDecoding) {
    SmtpSink sink;
    ASSERT_TRUE(sink.start());
    ASSERT_TRUE(send(sink.server(), "", GetParam().text)) << plat::lastMailError();
    ASSERT_TRUE(sink.waitForMails(1));
    EXPECT_EQ(sink.mails()[0].body, GetParam().arrives);
}

// Each of "\n\r", "\r\n", "\n" and "\r" becomes CR LF. A text that does not end in a line break
// gets one, so "" arrives as "\r\n" and "cr\rend" ends in "end\r\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, MailBody,
    ::testing::Values(
        // A single "." would end the data: it is doubled on the wire and
        // arrives as it was.
        BodyCase{"DotLine", "a\n\r.\n\rb\n\r", "a\r\n.\r\nb\r\n"},
        BodyCase{"DotAtLineStart", "..x\n\r.", "..x\r\n.\r\n"},
        BodyCase{"LineBreakForms", "lf cr\n\rcr lf\r\nlf\ncr\rend", "lf cr\r\ncr lf\r\nlf\r\ncr\r\nend\r\n"},
        BodyCase{"EmptyLinesKept", "\n\r\n\rx\n\r\n\r", "\r\n\r\nx\r\n\r\n"},
        BodyCase{"LongLineAndTrailingBlanks", std::string(200, 'x') + "=\xE4 \n\rtab\t\n\r",
                 std::string(200, 'x') + "=\xE4 \r\ntab\t\r\n"},
        BodyCase{"Empty", "", "\r\n"}),
    Fallname());

// On the wire the middle line is sent as "..". The data then closes with the "\r\n.\r\n" right
// after b, so the single dot cannot end the data early.
TEST_F(Mail, ALineOfASingleDotIsDoubledOnTheWire) {
    SmtpSink sink;
    ASSERT_TRUE(sink.start());
    ASSERT_TRUE(send(sink.server(), "", "a\n\r.\n\rb"));
    ASSERT_TRUE(sink.waitForMails(1));
    EXPECT_TRUE(contains(sink.allWire(), "\r\na\r\n..\r\nb\r\n.\r\n"));
}

// The subject goes over in windows-1252 bytes. The sink decodes the encoded header, so the same
// two umlauts are expected back in its text form.
TEST_F(Mail, ASubjectWithUmlautsIsEncoded) {
    SmtpSink sink;
    ASSERT_TRUE(sink.start());
    ASSERT_TRUE(send(sink.server(), "", "x", "Gr\xFC\xDF" "e"));
    ASSERT_TRUE(sink.waitForMails(1));
    EXPECT_EQ(sink.mails()[0].text("subject"), "Gr\u00FC\u00DF" "e");
}

// A loopback server counts as local here, so the login may go without TLS. The sink records it
// with tls false.
TEST_F(Mail, WithAPasswordALoopbackServerGetsTheLoginInPlainText) {
    SmtpSink sink;
    ASSERT_TRUE(sink.start());
    ASSERT_TRUE(send(sink.server(), "geheim")) << plat::lastMailError();
    ASSERT_TRUE(sink.waitForMails(1));
    const auto logins = sink.logins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].login, kAbsender);
    EXPECT_EQ(logins[0].password, "geheim");
    EXPECT_FALSE(logins[0].tls);
}

// The sink starts without a certificate, so it offers no STARTTLS. Once loopback counts as remote,
// the library must stop before AUTH and before the envelope, and must not send the mail
// unencrypted instead.
TEST_F(Mail, WithAPasswordARemoteServerWithoutStarttlsGetsNothing) {
    plat::setMailLoopbackCountsAsRemote(true);
    SmtpSink sink;
    ASSERT_TRUE(sink.start());
    EXPECT_FALSE(send(sink.server(), "geheim"));
    EXPECT_TRUE(sink.logins().empty());
    EXPECT_TRUE(sink.mails().empty());
    const std::string wire = sink.allWire();
    EXPECT_FALSE(contains(wire, "AUTH"));
    EXPECT_FALSE(contains(wire, "MAIL FROM"));
    EXPECT_FALSE(contains(wire, "Z2VoZWlt")); // the password in Base64
}

// The CA file is the sink's own certificate, so the STARTTLS handshake is trusted. plainWire holds
// only the traffic before TLS, and allWire holds the traffic after it too.
TEST_F(Mail, WithAPasswordTheLoginWaitsForStarttls) {
    plat::setMailLoopbackCountsAsRemote(true);
    smtptest::TestCertificate cert;
    ASSERT_TRUE(cert.make());
    plat::setMailCaFile(cert.cert());
    SmtpSink sink;
    ASSERT_TRUE(sink.start(cert.cert(), cert.key()));
    ASSERT_TRUE(send(sink.server(), "geheim")) << plat::lastMailError();
    ASSERT_TRUE(sink.waitForMails(1));
    const auto logins = sink.logins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].password, "geheim");
    EXPECT_TRUE(logins[0].tls);
    EXPECT_TRUE(sink.mails()[0].info.value("tls").toBool());
    // In clear only the greeting and STARTTLS.
    const std::string plain = sink.plainWire();
    EXPECT_TRUE(contains(plain, "STARTTLS"));
    EXPECT_FALSE(contains(plain, "AUTH"));
    EXPECT_FALSE(contains(plain, "Z2VoZWlt"));
    EXPECT_TRUE(contains(sink.allWire(), "AUTH"));
}

// No CA file is set here, so the self-made certificate fails verification and the session ends
// before any login.
TEST_F(Mail, AStarttlsServerWhoseCertificateIsNotTrustedGetsNoLogin) {
    plat::setMailLoopbackCountsAsRemote(true);
    smtptest::TestCertificate cert;
    ASSERT_TRUE(cert.make());
    SmtpSink sink;
    ASSERT_TRUE(sink.start(cert.cert(), cert.key()));
    EXPECT_FALSE(send(sink.server(), "geheim"));
    EXPECT_TRUE(sink.logins().empty());
    EXPECT_TRUE(sink.mails().empty());
}

TEST_F(Mail, SmtpsCarriesTheLoginFromTheFirstByte) {
    plat::setMailLoopbackCountsAsRemote(true);
    smtptest::TestCertificate cert;
    ASSERT_TRUE(cert.make());
    plat::setMailCaFile(cert.cert());
    SmtpSink sink;
    ASSERT_TRUE(sink.start(cert.cert(), cert.key(), true));
    ASSERT_TRUE(send("smtps://" + sink.server(), "geheim")) << plat::lastMailError();
    ASSERT_TRUE(sink.waitForMails(1));
    const auto logins = sink.logins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(logins[0].tls);
}

// With a 1.5 s connect limit and 2 s per answer, the connection succeeds at once and the greeting
// wait alone ends the attempt. That is why the elapsed time must be at least 1000 ms and well
// under 10 s.
TEST_F(Mail, ASilentServerIsGivenUpAfterTheTimeOut) {
    plat::setMailTimeouts(plat::MailTimeouts{1500, 2});
    smtptest::SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(send(silent.server(), ""));
    const qint64 ms = t.elapsed();
    EXPECT_TRUE(silent.connected());
    EXPECT_GE(ms, 1000);  // it waited for the greeting ...
    EXPECT_LT(ms, 10000); // ... and gave up within its limits
}

// Greets, answers EHLO, and then hangs: the wait for the next answer ends.
TEST_F(Mail, AServerThatHangsAfterTheGreetingIsGivenUpAfterTheTimeOut) {
    // The connect limit is large, but the greeting and the EHLO answer come quickly. So the wait
    // of at least 1500 ms can only come from the 2 s wait for the answer after EHLO.
    plat::setMailTimeouts(plat::MailTimeouts{20000, 2});
    smtptest::SilentServer server;
    std::atomic<bool> ehlo{false};
    std::thread t([&] {
        int c = -1;
        // This retries the accept for up to 500 × 10 ms = 5 s, since the listening socket returns
        // at once when no client has connected yet.
        for (int i = 0; i < 500 && c < 0; ++i) {
            c = ::accept4(server.fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (c < 0) return;
        ::fcntl(c, F_SETFL, 0);
        const std::string hallo = "220 sink.test ESMTP\r\n";
        ::send(c, hallo.data(), hallo.size(), MSG_NOSIGNAL);
        std::string got;
        char buf[512];
        for (;;) {
            pollfd p{c, POLLIN, 0};
            // A 15 s poll bounds the thread if the client stays connected and silent. When the
            // client gives up and closes, recv returns 0 and the loop ends sooner.
            if (::poll(&p, 1, 15000) != 1) break;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
            // Only the first complete line, the EHLO, is answered. Everything after it goes
            // unanswered, which is the hang under test.
            if (!ehlo && got.find("\r\n") != std::string::npos) {
                ehlo = true;
                const std::string ok = "250 sink.test\r\n";
                ::send(c, ok.data(), ok.size(), MSG_NOSIGNAL);
            }
        }
        ::close(c);
    });
    QElapsedTimer timer;
    timer.start();
    const bool sent = send(server.server(), "");
    const qint64 ms = timer.elapsed();
    // The thread is joined before the checks, so the value of ehlo read below is final.
    t.join();
    EXPECT_FALSE(sent);
    EXPECT_TRUE(ehlo);
    EXPECT_GE(ms, 1500);
    EXPECT_LT(ms, 10000);
}

// This only checks the values after TearDown's reset: both limits are positive and capped at 30 s
// for connecting and 60 s per answer.
TEST_F(Mail, TheDefaultTimeOutsAreBounded) {
    const plat::MailTimeouts t = plat::mailTimeouts();
    EXPECT_GT(t.connectMs, 0);
    EXPECT_LE(t.connectMs, 30000);
    EXPECT_GT(t.responseSeconds, 0);
    EXPECT_LE(t.responseSeconds, 60);
}

// The port from freePort has no listener, so the connect fails. The library must still leave an
// error text behind.
TEST_F(Mail, AServerThatIsDownAnswersNotSent) {
    EXPECT_FALSE(send("127.0.0.1:" + std::to_string(smtptest::freePort()), ""));
    EXPECT_FALSE(plat::lastMailError().empty());
}

struct RefusedCase {
    const char* name;
    std::string empfaenger, absender, absendername, server, betreff;
};

class MailRefused : public Mail, public ::testing::WithParamInterface<RefusedCase> {};

// Settings that cannot carry a mail, or that would change its header or
// envelope: not sent, and no connection is made.
TEST_P(MailRefused, AnswersFalseWithoutAConnection) {
    smtptest::SilentServer silent;
    const RefusedCase& c = GetParam();
    // "SILENT" stands for a listening silent server, so that any connection attempt would show in
    // connected(). Other cases give a server text that is refused outright.
    const std::string server = c.server == "SILENT" ? silent.server() : c.server;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(plat::sendemail(c.empfaenger, c.absender, c.absendername, server, c.absender, "", c.betreff, "x"));
    // Refusal must come before any network wait, hence under a second.
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(silent.connected());
}

// CR, LF or angle brackets in an address, the name or the subject would add envelope commands or
// header lines such as Bcc. A server with a path, or a port above 65535, cannot be parsed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailRefused,
    ::testing::Values(RefusedCase{"AllEmpty", "", "", kName, "", "Feedback"},
                      RefusedCase{"NoRecipient", "", kAbsender, kName, "SILENT", "Feedback"},
                      RefusedCase{"NoSender", kEmpfaenger, "", kName, "SILENT", "Feedback"},
                      RefusedCase{"BlankServer", kEmpfaenger, kAbsender, kName, "   ", "Feedback"},
                      RefusedCase{"RecipientWithCrLf", "a@example.net\r\nRCPT TO:<b@example.net>", kAbsender,
                                  kName, "SILENT", "Feedback"},
                      RefusedCase{"RecipientWithAngleBrackets", "a@example.net> <b@example.net", kAbsender, kName,
                                  "SILENT", "Feedback"},
                      RefusedCase{"SenderWithLf", kEmpfaenger, "s@example.org\nBcc: b@example.net", kName,
                                  "SILENT", "Feedback"},
                      RefusedCase{"SenderWithBracket", kEmpfaenger, "<s@example.org>", kName, "SILENT",
                                  "Feedback"},
                      RefusedCase{"NameWithCrLf", kEmpfaenger, kAbsender, "Sonbrix\r\nBcc: b@example.net",
                                  "SILENT", "Feedback"},
                      RefusedCase{"SubjectWithLf", kEmpfaenger, kAbsender, kName, "SILENT", "Feedback\nBcc: b@x"},
                      RefusedCase{"ServerWithPath", kEmpfaenger, kAbsender, kName, "127.0.0.1/x", "Feedback"},
                      RefusedCase{"ServerWithBadPort", kEmpfaenger, kAbsender, kName, "127.0.0.1:99999",
                                  "Feedback"}),
    Fallname());

// mailSendable checks the settings without connecting. It accepts a bare host, a port, both
// schemes, bracketed IPv6 and surrounding blanks.
TEST_F(Mail, ServerSettingsThatAreAccepted) {
    for (const char* s : {"mail.example.org", "mail.example.org:587", "smtp://mail.example.org",
                          "smtps://mail.example.org:465", "[::1]:25", " 127.0.0.1 "})
        EXPECT_TRUE(plat::mailSendable(kEmpfaenger, kAbsender, s)) << s;
}
