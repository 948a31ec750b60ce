// The mail's time limit against servers that misbehave on 127.0.0.1: no
// server holds the caller longer than the attempt's limit plus a second, and
// a mail the server took without confirming it goes again as the same
// message. The clock here bounds a hang; it measures no speed.
#include "common/fallname.h"
#include "common/warten.h"
#include "platform/mail.h"
#include "scripted_smtp.h"

#include <gtest/gtest.h>

#include <chrono>

using smtptest::ScriptedSmtp;
using Verhalten = smtptest::ScriptedSmtp::Verhalten;

namespace {

const std::string kAbsenderZeit = "sonbrix@example.org";
const std::string kEmpfaengerZeit = "autor@example.net";
const std::string kNameZeit = "Sonbrix 3.52a ABCDEFGHIJKLMNOPQRSTUVWXY_7";

bool sendeMitFrist(const std::string& server, const std::string& text = "\n\r1 User hat sich anonym registiert!\n\r") {
    return plat::sendemail(kEmpfaengerZeit, kAbsenderZeit, kNameZeit, server, kAbsenderZeit, "", "Registrierung", text);
}

long long msSeit(ScriptedSmtp::Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(ScriptedSmtp::Clock::now() - t).count();
}

std::string headerZeile(const std::string& mail, const std::string& name) {
    const size_t p = mail.find("\r\n" + name + ": ");
    const size_t start = mail.rfind(name + ": ", 0) == 0 ? 0 : p == std::string::npos ? p : p + 2;
    if (start == std::string::npos) return {};
    return mail.substr(start, mail.find("\r\n", start) - start);
}

class MailZeit : public ::testing::Test {
protected:
    void TearDown() override { plat::setMailTimeouts(plat::MailTimeouts{}); }
};

struct HangCase {
    const char* name;
    Verhalten verhalten;
    int byteMs;                 // the server's answers byte by byte, this far apart
    plat::MailTimeouts limits;
    bool reachesData;           // the mail's text got to the server
};

class MailHang : public MailZeit, public ::testing::WithParamInterface<HangCase> {};

TEST_P(MailHang, TheAttemptEndsWithinItsLimitPlusASecond) {
    const HangCase& c = GetParam();
    plat::setMailTimeouts(c.limits);
    ScriptedSmtp server(c.verhalten, c.byteMs);
    const auto start = ScriptedSmtp::Clock::now();
    const bool sent = sendeMitFrist(server.server());
    const long long ms = msSeit(start);
    EXPECT_FALSE(sent);
    EXPECT_EQ(server.accepts(), 1);
    EXPECT_FALSE(plat::lastMailError().empty());
    const long long limit = c.limits.connectMs + c.limits.responseSeconds * 1000LL;
    EXPECT_LT(ms, limit + 1000);
    EXPECT_EQ(!server.mails().empty(), c.reachesData);
}

// Each answer alone is in time (seven bytes 200 ms apart against 2 s), the
// handshake too (two answers against 4 s); all of them together are not.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailHang,
    ::testing::Values(HangCase{"AcceptsAndNeverGreets", Verhalten::GruesstNie, 0, {1500, 2}, false},
                      HangCase{"GreetsAndHangs", Verhalten::HaengtNachGruss, 0, {1500, 2}, false},
                      HangCase{"TakesTheDataAndNeverConfirms", Verhalten::SchweigtNachDaten, 0, {1500, 2}, true},
                      HangCase{"AnswersByteByByte", Verhalten::Normal, 200, {4000, 2}, false}),
    Fallname());

// The wait for the confirmation of the data is one answer's wait, and the
// QUIT after it is not awaited at all.
TEST_F(MailZeit, AnUnconfirmedMailIsGivenUpOneAnswersLimitAfterItsData) {
    plat::setMailTimeouts(plat::MailTimeouts{1500, 2});
    ScriptedSmtp server(Verhalten::SchweigtNachDaten);
    EXPECT_FALSE(sendeMitFrist(server.server()));
    ScriptedSmtp::Clock::time_point ende;
    ASSERT_TRUE(server.datenEnde(ende));
    EXPECT_GE(msSeit(ende), 1500);
    EXPECT_LT(msSeit(ende), 2000 + 1000);
}

TEST_F(MailZeit, AConfirmedMailIsSentAndAnUnansweredQuitHoldsNothing) {
    plat::setMailTimeouts(plat::MailTimeouts{1500, 2});
    ScriptedSmtp server(Verhalten::SchweigtAufQuit);
    EXPECT_TRUE(sendeMitFrist(server.server())) << plat::lastMailError();
    ScriptedSmtp::Clock::time_point ende;
    ASSERT_TRUE(server.datenEnde(ende));
    EXPECT_LT(msSeit(ende), 1000);
    EXPECT_TRUE(waitUntil([&] { return server.wire().find("QUIT\r\n") != std::string::npos; }, 2000));
}

// A server that read the whole mail and then said nothing may have kept it:
// the next attempt carries the same Message-ID and Date, so that the copy is
// known for the same message where both arrive.
TEST_F(MailZeit, AfterAnUnconfirmedMailTheRetryIsTheSameMessage) {
    plat::setMailTimeouts(plat::MailTimeouts{1500, 2});
    std::string ersteId, ersteDate;
    {
        ScriptedSmtp stumm(Verhalten::SchweigtNachDaten);
        ASSERT_FALSE(sendeMitFrist(stumm.server()));
        ASSERT_EQ(stumm.mails().size(), 1u);
        ersteId = headerZeile(stumm.mails()[0], "Message-ID");
        ersteDate = headerZeile(stumm.mails()[0], "Date");
    }
    ASSERT_FALSE(ersteId.empty());
    ScriptedSmtp gut(Verhalten::Normal);
    ASSERT_TRUE(sendeMitFrist(gut.server())) << plat::lastMailError();
    ASSERT_EQ(gut.mails().size(), 1u);
    EXPECT_EQ(headerZeile(gut.mails()[0], "Message-ID"), ersteId);
    EXPECT_EQ(headerZeile(gut.mails()[0], "Date"), ersteDate);
    // Once it is confirmed, that mail is done: the same text again is a new
    // message.
    ScriptedSmtp noch(Verhalten::Normal);
    ASSERT_TRUE(sendeMitFrist(noch.server()));
    ASSERT_EQ(noch.mails().size(), 1u);
    EXPECT_NE(headerZeile(noch.mails()[0], "Message-ID"), ersteId);
}

// A mail whose text stopped on the way was not taken: the server saw its
// Message-ID in the header, and the next attempt is a new message.
TEST_F(MailZeit, AMailCutOffInItsTextIsANewMessageNextTime) {
    plat::setMailTimeouts(plat::MailTimeouts{1500, 2});
    // More than the sender's socket buffer holds, so the upload stalls.
    std::string lang;
    for (int i = 0; i < 120000; ++i) lang += std::string(70, 'x') + "\n\r";
    std::string ersteId;
    {
        ScriptedSmtp kopf(Verhalten::LiestNurDenKopf);
        ASSERT_FALSE(sendeMitFrist(kopf.server(), lang));
        EXPECT_EQ(plat::lastMailError().rfind("Mail handed over", 0), std::string::npos) << plat::lastMailError();
        EXPECT_TRUE(kopf.mails().empty());
        ersteId = headerZeile(kopf.wire(), "Message-ID");
    }
    ASSERT_FALSE(ersteId.empty());
    ScriptedSmtp gut(Verhalten::Normal);
    ASSERT_TRUE(sendeMitFrist(gut.server(), lang)) << plat::lastMailError();
    ASSERT_EQ(gut.mails().size(), 1u);
    EXPECT_NE(headerZeile(gut.mails()[0], "Message-ID"), ersteId);
}

TEST_F(MailZeit, AnotherMailAfterAnUnconfirmedOneIsANewMessage) {
    plat::setMailTimeouts(plat::MailTimeouts{1500, 2});
    std::string ersteId;
    {
        ScriptedSmtp stumm(Verhalten::SchweigtNachDaten);
        ASSERT_FALSE(sendeMitFrist(stumm.server(), "erste"));
        ASSERT_EQ(stumm.mails().size(), 1u);
        ersteId = headerZeile(stumm.mails()[0], "Message-ID");
    }
    ScriptedSmtp gut(Verhalten::Normal);
    ASSERT_TRUE(sendeMitFrist(gut.server(), "zweite"));
    ASSERT_EQ(gut.mails().size(), 1u);
    EXPECT_NE(headerZeile(gut.mails()[0], "Message-ID"), ersteId);
}

// A mail refused before its data was never taken: nothing to keep.
TEST_F(MailZeit, AMailThatNeverReachedItsDataIsANewMessageNextTime) {
    plat::setMailTimeouts(plat::MailTimeouts{1500, 2});
    {
        ScriptedSmtp haengt(Verhalten::HaengtNachGruss);
        ASSERT_FALSE(sendeMitFrist(haengt.server()));
    }
    ScriptedSmtp a(Verhalten::Normal);
    ASSERT_TRUE(sendeMitFrist(a.server()));
    ScriptedSmtp b(Verhalten::Normal);
    ASSERT_TRUE(sendeMitFrist(b.server()));
    ASSERT_EQ(a.mails().size(), 1u);
    ASSERT_EQ(b.mails().size(), 1u);
    EXPECT_NE(headerZeile(a.mails()[0], "Message-ID"), headerZeile(b.mails()[0], "Message-ID"));
}

} // namespace
