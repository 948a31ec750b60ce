// The problem report, the feedback and the user count, driven as a user
// does, against a real SMTP server on 127.0.0.1.
#include "app/app_fixture.h"
#include "app/debugframe_unit.h"
#include "app/meldeform_unit.h"
#include "app/registerform_unit.h"
#include "app/windows.h"
#include "common/driver.h"
#include "common/fallname.h"
#include "common/peer.h"
#include "common/smtpsink.h"
#include "platform/files.h"
#include "platform/mail.h"

#include <QElapsedTimer>

namespace {

// Receives the feedback and the problem report.
const std::string kEmpfaengerFenster = "autor@example.net";
// Receives only the user count mail, whose subject is "Registrierung".
const std::string kZaehlung = "zaehlung@example.net";
// Appears in the sender name of every mail and in the body of the user count.
const std::string kUserid = "QWERTYUIOPASDFGHJKLXCVBNM";
// The one Information dialog after a feedback or a problem report has been sent.
const std::string kDank = "Vielen Dank f\xFCr Ihr Feedback, ich werde mich in K\xFCrze an Sie wenden!";
// Asked with Yes and No when the user count could not be sent. "Yes" tries again
// (YesTriesAgainAndASecondTryCanSucceed), and "No" gives up.
const std::string kRetry =
    "Es konnte keine Meldung versendet werden - \n\rbitte stellen Sie sicher das Sie eine Verbindung zum Internet "
    "besitzen !\n\r\n\rWollen Sie es nocheinmal versuchen?";


} // namespace

// Makes the main, problem report, feedback and register windows, then points every mail setting at
// a local SMTP sink. Each test therefore sees on the wire exactly what the program sent.
class MailWindows : public ProgramFolder {
protected:
    smtptest::SmtpSink sink;

    void SetUp() override {
        ProgramFolder::SetUp();
        windows.make(Mainform, debugframe, meldeform, registerform);
        // Stops SetUp if the sink cannot start, since server() below gives the address the
        // settings need.
        ASSERT_TRUE(sink.start());
        TEinstellungen& e = Mainform->einstellungen;
        e.MAILSERVER = sink.server();
        e.MAILABSENDER = "sonbrix@example.org";
        e.MAILEMPFAENGER = kEmpfaengerFenster;
        e.MAILEMPFAENGER_ZAEHLUNG = kZaehlung;
        e.userid = kUserid;
        // The count 12 shows as the "_12" after the user id in the sender name.
        e.UCOUNT = 12;
    }

    // Clicks into the field and types, as a user does.
    static void fuelle(QWindow* w, const ui::TControl& feld, const std::string& text) {
        drive::klicke(feld);
        drive::tippe(w, text);
    }
    // The window is waited for and activated before it is returned, so the keys that drive::tippe
    // sends reach this window.
    QWindow* zeigeFeedback() {
        meldeform->anzeigen();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(meldeform));
        meldeform->activateWindow();
        return meldeform->windowHandle();
    }
    void fuelleFeedback(QWindow* w, const std::string& name, const std::string& mail,
                        const std::vector<std::string>& zeilen) {
        fuelle(w, *meldeform->feedback_name, name);
        fuelle(w, *meldeform->feedback_mail, mail);
        drive::klicke(*meldeform->feedback_Text);
        // Enter is pressed only between lines, so the memo holds exactly the given lines with no
        // empty last line.
        for (size_t i = 0; i < zeilen.size(); ++i) {
            if (i) drive::enter(w);
            drive::tippe(w, zeilen[i]);
        }
    }
    // The display name of the From header, which holds the program name, version, user id and
    // count.
    std::string mailvon(const smtptest::Mail& m) const { return m.text("from_name"); }
};

struct MissingCase {
    const char* name;
    // The three inputs typed into the feedback window and the one warning text expected for them.
    std::string feedbackName, feedbackMail, text, warning;
};

class FeedbackChecks : public MailWindows, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(FeedbackChecks, WarnAndSendNothing) {
    const MissingCase& c = GetParam();
    QWindow* w = zeigeFeedback();
    fuelleFeedback(w, c.feedbackName, c.feedbackMail, {c.text});
    drive::klicke(*meldeform->mail_senden);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, c.warning);
    EXPECT_TRUE(meldeform->isVisible());
    // The server never heard of it.
    pump(300);
    EXPECT_TRUE(sink.wire().empty());
}

// Fields holding only blanks count as empty. With all three empty, only the name's warning comes,
// because the name is checked first.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedbackChecks,
    ::testing::Values(MissingCase{"NameOfBlanks", "   ", "a@example.org", "Text", "Bitte geben Sie Ihren Namen ein!"},
                      MissingCase{"NoMail", "Anna", " ", "Text",
                                  "Bitte geben Sie Ihre Mail-Adresse ein! (f\xFCr R\xFC" "ckfragen)"},
                      MissingCase{"NoText", "Anna", "a@example.org", "  ", "Bitte geben Sie einen Text ein!"},
                      // In this order: the name first.
                      MissingCase{"NothingAtAll", "", "", "", "Bitte geben Sie Ihren Namen ein!"}),
    Fallname());

TEST_F(MailWindows, FeedbackArrivesAndIsThanked) {
    QWindow* w = zeigeFeedback();
    // The name " Jürgen " keeps its blanks, and the empty middle line gives two line breaks in a
    // row in the body.
    fuelleFeedback(w, " J\xFCrgen ", "j@example.org", {"Die Suche ist gro\xDF" "artig.", "", "Gr\xFC\xDF" "e"});
    drive::klicke(*meldeform->mail_senden);
    ASSERT_TRUE(sink.waitForMails(1));
    const smtptest::Mail m = sink.mails()[0];
    EXPECT_EQ(m.text("subject"), "Feedback");
    EXPECT_EQ(m.info.value("rcpt_tos").toArray()[0].toString().toStdString(), kEmpfaengerFenster);
    EXPECT_EQ(m.text("mail_from"), "sonbrix@example.org");
    // Built as program and version, then the user id, then "_" and UCOUNT.
    EXPECT_EQ(mailvon(m), "Sonbrix 3.52a " + kUserid + "_12");
    // The fields as typed, blanks and all.
    EXPECT_EQ(m.body, smtptest::angekommen("\n\rUser:  J\xFCrgen \n\rMail:j@example.org\n\r\n\r"
                                 "Die Suche ist gro\xDF" "artig.\n\r\n\rGr\xFC\xDF" "e") + "\r\n");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kDank});
    EXPECT_EQ(dialogs.shown[0].kind, "Information");
    EXPECT_TRUE(meldeform->isVisible());
    // Debug.TMP is rewritten with the last started function, "E-Mail versenden", as a breadcrumb
    // while the mail goes out.
    EXPECT_EQ(dir.read("Debug.TMP"), "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\nE-Mail versenden\r\n");
}

TEST_F(MailWindows, ABodyLineOfASingleDotArrivesIntact) {
    QWindow* w = zeigeFeedback();
    fuelleFeedback(w, "Anna", "a@example.org", {"oben", ".", "unten"});
    drive::klicke(*meldeform->mail_senden);
    ASSERT_TRUE(sink.waitForMails(1));
    // A line of only "." ends the data in SMTP. Receiving it as "." shows it was sent so that it
    // does not end the mail early.
    EXPECT_EQ(sink.mails()[0].body, "\r\nUser: Anna\r\nMail:a@example.org\r\n\r\noben\r\n.\r\nunten\r\n");
}

TEST_F(MailWindows, ALineBreakPutIntoTheMailFieldStaysInTheBody) {
    QWindow* w = zeigeFeedback();
    fuelleFeedback(w, "Anna", "x", {"Text"});
    // As a paste could bring it into the one-line field.
    meldeform->feedback_mail->setText("a@example.org\r\nBcc: dritter@example.com");
    drive::klicke(*meldeform->mail_senden);
    ASSERT_TRUE(sink.waitForMails(1));
    const smtptest::Mail m = sink.mails()[0];
    const QJsonArray rcpt = m.info.value("rcpt_tos").toArray();
    // Exactly one recipient, the feedback address: the line break in the field added none.
    ASSERT_EQ(rcpt.size(), 1);
    EXPECT_EQ(rcpt[0].toString().toStdString(), kEmpfaengerFenster);
    for (const QJsonValue& h : m.info.value("headers").toArray())
        EXPECT_NE(h.toArray()[0].toString().toLower(), "bcc");
    // find equal to rfind means "Bcc" occurs at most once in the raw mail. The next check places
    // that one occurrence in the body.
    EXPECT_EQ(m.raw.find("Bcc"), m.raw.rfind("Bcc")); // once, in the body
    EXPECT_NE(m.body.find("a@example.org\r\nBcc: dritter@example.com"), std::string::npos);
}

TEST_F(MailWindows, ClosingTheFeedbackWindowSendsTheUserCount) {
    zeigeFeedback();
    // The close button hides the window and sends the count mail. The register window stays
    // hidden, and no dialog shows when sending succeeds.
    drive::klicke(*meldeform->schliessen);
    EXPECT_FALSE(meldeform->isVisible());
    ASSERT_TRUE(sink.waitForMails(1));
    const smtptest::Mail m = sink.mails()[0];
    EXPECT_EQ(m.text("subject"), "Registrierung");
    EXPECT_EQ(m.info.value("rcpt_tos").toArray()[0].toString().toStdString(), kZaehlung);
    EXPECT_EQ(mailvon(m), "Sonbrix 3.52a " + kUserid + "_12");
    EXPECT_EQ(m.body, smtptest::angekommen("\n\r1 User hat sich anonym registiert!\n\rProgrammversion: 3.52a\n\rID: " + kUserid +
                                 "\n\r"));
    EXPECT_FALSE(registerform->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MailWindows, TheUserCountIsSentHoweverTheFeedbackWindowCloses) {
    zeigeFeedback();
    // Closing the window directly, not through the button, sends the same count mail.
    meldeform->close(); // the title bar's close
    ASSERT_TRUE(sink.waitForMails(1));
    EXPECT_EQ(sink.mails()[0].text("subject"), "Registrierung");
}

TEST_F(MailWindows, WithTheServerDownNoClosesAfterOneTry) {
    sink.stop();
    // freePort gives a local port with nothing listening, so the connection is refused.
    Mainform->einstellungen.MAILSERVER = "127.0.0.1:" + std::to_string(smtptest::freePort());
    // The recorder answers the retry question with "No", so there is exactly one try and one
    // question.
    dialogs.answers = {"No"};
    zeigeFeedback();
    drive::klicke(*meldeform->schliessen);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbYesNo);
    EXPECT_EQ(dialogs.shown[0].text, kRetry);
    EXPECT_FALSE(registerform->isVisible());
}

TEST_F(MailWindows, YesTriesAgainAndASecondTryCanSucceed) {
    // The first try goes to a port where nothing listens; before the second,
    // the server is there.
    const std::string echt = sink.server();
    Mainform->einstellungen.MAILSERVER = "127.0.0.1:" + std::to_string(smtptest::freePort());
    // This handler records each request, switches MAILSERVER to the live sink and answers Yes, so
    // the retry after the question reaches the server.
    struct Umstellen : ui::DialogHandler {
        ui::ScriptedDialogs& rec;
        std::string ziel;
        Umstellen(ui::ScriptedDialogs& r, std::string z) : rec(r), ziel(std::move(z)) {}
        int message(const ui::DialogRequest& r) override {
            rec.shown.push_back(r);
            Mainform->einstellungen.MAILSERVER = ziel;
            return ui::mrYes;
        }
        // The count mail asks no text questions, so this only has to exist.
        bool query(const ui::DialogRequest&, std::string&) override { return false; }
    } umstellen(dialogs, echt);
    // The scope replaces the recorder as dialog handler for this test. Umstellen still pushes into
    // the recorder, so dialogs.texts() below sees the question.
    ui::ScopedDialogHandler scope(&umstellen);
    zeigeFeedback();
    drive::klicke(*meldeform->schliessen);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kRetry});
    ASSERT_TRUE(sink.waitForMails(1));
    EXPECT_EQ(sink.mails()[0].text("subject"), "Registrierung");
    EXPECT_FALSE(registerform->isVisible());
}

TEST_F(MailWindows, EmptyMailSettingsCloseTheUserCountWithoutTheQuestion) {
    TEinstellungen& e = Mainform->einstellungen;
    // With all four settings empty, closing neither connects nor asks. The window closes without a
    // mail.
    e.MAILSERVER = e.MAILABSENDER = e.MAILEMPFAENGER = e.MAILEMPFAENGER_ZAEHLUNG = "";
    zeigeFeedback();
    drive::klicke(*meldeform->schliessen);
    EXPECT_FALSE(meldeform->isVisible());
    EXPECT_FALSE(registerform->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
    pump(300);
    EXPECT_TRUE(sink.wire().empty());
}

TEST_F(MailWindows, WithoutACountRecipientTheServerIsNotAskedAndNoQuestionComes) {
    // The count recipient alone being empty is enough for the count mail to be skipped without a
    // connection.
    Mainform->einstellungen.MAILEMPFAENGER_ZAEHLUNG = "";
    zeigeFeedback();
    drive::klicke(*meldeform->schliessen);
    EXPECT_FALSE(registerform->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
    pump(300);
    EXPECT_TRUE(sink.wire().empty());
}

TEST_F(MailWindows, MailsendenGivesUpOnASilentServer) {
    // The shortened timeouts are reset right after the call, before any check. A failing
    // expectation therefore cannot leave them in force for the tests that follow.
    plat::setMailTimeouts(plat::MailTimeouts{1500, 2});
    // Accepts the connection and never answers. connected() proves that mailsenden got that far,
    // and the elapsed time shows it gave up in under ten seconds.
    smtptest::SilentServer silent;
    Mainform->einstellungen.MAILSERVER = silent.server();
    QElapsedTimer t;
    t.start();
    const bool sent = Mainform->mailsenden(kEmpfaengerFenster, "Feedback", "x");
    const qint64 ms = t.elapsed();
    plat::setMailTimeouts(plat::MailTimeouts{});
    EXPECT_FALSE(sent);
    EXPECT_TRUE(silent.connected());
    EXPECT_LT(ms, 10000);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MailWindows, EmptyMailSettingsLeaveTheFeedbackWindowAsItIs) {
    // With no server, the click neither sends nor shows a dialog, and the typed text stays in the
    // memo.
    Mainform->einstellungen.MAILSERVER = "";
    QWindow* w = zeigeFeedback();
    fuelleFeedback(w, "Anna", "a@example.org", {"Text"});
    drive::klicke(*meldeform->mail_senden);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(meldeform->isVisible());
    EXPECT_EQ(meldeform->feedback_Text->lines(), std::vector<std::string>{"Text"});
}

TEST_F(MailWindows, WithAPasswordTheFeedbackIsNotSentInClearToARemoteServer) {
    // Makes the local sink count as a remote server for this click. The flag is cleared again
    // right after.
    plat::setMailLoopbackCountsAsRemote(true);
    Mainform->einstellungen.MAILPASSWORT = "geheim";
    QWindow* w = zeigeFeedback();
    fuelleFeedback(w, "Anna", "a@example.org", {"Text"});
    drive::klicke(*meldeform->mail_senden);
    plat::setMailLoopbackCountsAsRemote(false);
    // A password to a remote server stops the send before any login, so no thanks, no login and no
    // mail reach the sink.
    EXPECT_TRUE(dialogs.shown.empty()); // not sent: no thanks
    EXPECT_TRUE(sink.logins().empty());
    EXPECT_TRUE(sink.mails().empty());
}

class ProblemReport : public MailWindows {
protected:
    QWindow* zeigeBericht() {
        // Writes the breadcrumb and a second file with an INI section. The start timer's handler
        // then builds the report from both and shows the window.
        Mainform->Debug("MP3 abspielen: C:\\a.mp3");
        dir.write(debug2name, "[SPEZ]\r\nA=1\r\n");
        Mainform->Starttimer_debugTimer();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(debugframe));
        debugframe->activateWindow();
        QWindow* w = debugframe->windowHandle();
        fuelle(w, *debugframe->user_name, "Anna");
        fuelle(w, *debugframe->user_mail, "a@example.org");
        fuelle(w, *debugframe->user_system, "Linux, 8 GB");
        drive::klicke(*debugframe->debugusermeldung);
        drive::tippe(w, "Beim Abspielen");
        drive::enter(w);
        drive::tippe(w, "abgest\xFCrzt.");
        return w;
    }
};

TEST_F(ProblemReport, CarriesTheCrashReportAfterALineOfHyphensAndCloses) {
    zeigeBericht();
    // Read before sending, because a successful send closes the window and deletes both breadcrumb
    // files.
    const std::vector<std::string> bericht = debugframe->debugmeldung->lines();
    drive::klicke(*debugframe->Mailsenden);
    ASSERT_TRUE(sink.waitForMails(1));
    const smtptest::Mail m = sink.mails()[0];
    EXPECT_EQ(m.text("subject"), "Feedback (Debug-Forumular)");
    EXPECT_EQ(m.info.value("rcpt_tos").toArray()[0].toString().toStdString(), kEmpfaengerFenster);
    // A memo's text ends each of its lines with a line break.
    std::string erwartet = "\r\nUser: Anna\r\nMail:a@example.org\r\nSystem:Linux, 8 GB\r\n\r\n"
                           "Beim Abspielen\r\nabgest\xFCrzt.\r\n\r\n\r\n" +
                           std::string(32, '-') + "\r\n\r\n";
    // Every report line gets its own CR LF, so the body ends with one after "A=1".
    for (size_t i = 0; i < bericht.size(); ++i) erwartet += bericht[i] + "\r\n";
    EXPECT_EQ(m.body, erwartet);
    // The report itself: breadcrumb, INI file, snapshot.
    EXPECT_EQ(bericht[3], "MP3 abspielen: C:\\a.mp3");
    EXPECT_EQ(bericht.back(), "A=1");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kDank});
    EXPECT_FALSE(debugframe->isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir.path("Debug.TMP")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("debug2.tmp")));
}

// The window's texts as they stand, the slips of its spelling included.
TEST_F(ProblemReport, TheWindowShowsItsTexts) {
    zeigeBericht();
    EXPECT_EQ(debugframe->caption(), "Software Meldung");
    // Each label is paired with the exact text it must show, so a changed word or letter in any of
    // them fails.
    const std::pair<ui::TLabel*, const char*> texte[] = {
        {debugframe->Label1.get(), "- Achtung -"},
        {debugframe->Label3.get(), "Sonbrix wurde nicht richtig beendet"},
        {debugframe->Label4.get(),
         "Sollte dieses Problem \xF6" "ffter auftreten setzen Sie sich bitte mit mir in Verbindung!"},
        {debugframe->Label2.get(), "Softwaremeldung:"},
        {debugframe->Label6.get(), "Ihr Name:"},
        {debugframe->Label8.get(), "Ihre Mail-Adresse:"},
        {debugframe->Label7.get(), "BS, RAM, Prozessor:"},
        {debugframe->Label5.get(), "kurze Beschreibung der Umst\xE4nde des Problems:"},
    };
    for (const auto& [label, text] : texte) EXPECT_EQ(label->caption(), text);
    EXPECT_EQ(debugframe->schliessen->caption(), "Schlie\xDF" "en");
    EXPECT_EQ(debugframe->Mailsenden->caption(), "Problem senden");
}

TEST_F(ProblemReport, NotSentTheWindowStaysOpenWithoutAMessage) {
    sink.stop();
    Mainform->einstellungen.MAILSERVER = "127.0.0.1:" + std::to_string(smtptest::freePort());
    zeigeBericht();
    // With nothing listening, the report is not sent. Unlike the user count, no question or
    // message comes, the window stays open and the second breadcrumb file stays on disk.
    drive::klicke(*debugframe->Mailsenden);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(debugframe->isVisible());
    EXPECT_TRUE(std::filesystem::exists(dir.path(debug2name)));
}

// The default settings hold no mail server, sender or recipient: the click
// says what is missing and where it is set, sends nothing and keeps the report.
TEST_F(ProblemReport, WithoutMailSettingsTheClickSaysWhatIsMissingAndWhere) {
    // The warning names the INI path, built from the test folder, and the three keys to set.
    const std::string warnung =
        "Das Problem wurde nicht gesendet: die Mail-Einstellungen fehlen oder sind unvollst\xE4ndig.\n\r"
        "Tragen Sie bei beendetem Sonbrix in \"" + dir.win() + "\\Sonbrix.INI\" im Abschnitt [KONFIG] den "
        "Mailserver (MAILSERVER), den Absender (MAILABSENDER) und den Empf\xE4nger (MAILEMPFAENGER) ein.";
    zeigeBericht();
    TEinstellungen& e = Mainform->einstellungen;
    // Each round restores sender and recipient at its end, so the second round has only the server
    // empty. The same warning must come both times.
    for (const bool alle : {true, false}) {
        SCOPED_TRACE(alle ? "all three empty (the default)" : "only the server empty");
        e.MAILSERVER = "";
        if (alle) e.MAILABSENDER = e.MAILEMPFAENGER = "";
        dialogs.clear();
        drive::klicke(*debugframe->Mailsenden);
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{warnung});
        if (!dialogs.shown.empty()) {
            EXPECT_EQ(dialogs.shown[0].kind, "Warning");
        }
        EXPECT_TRUE(debugframe->isVisible());
        EXPECT_EQ(debugframe->user_name->text(), "Anna");
        EXPECT_TRUE(std::filesystem::exists(dir.path(debug2name)));
        e.MAILABSENDER = "sonbrix@example.org";
        e.MAILEMPFAENGER = kEmpfaengerFenster;
    }
    // Neither round connected: the sink saw no bytes.
    pump(300);
    EXPECT_TRUE(sink.wire().empty());
}

TEST_F(ProblemReport, CloseRemovesBothBreadcrumbFiles) {
    zeigeBericht();
    // Closing without sending deletes both breadcrumb files and neither shows a dialog nor sends a
    // mail.
    drive::klicke(*debugframe->schliessen);
    EXPECT_FALSE(debugframe->isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir.path("Debug.TMP")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("debug2.tmp")));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(sink.mails().empty());
}

TEST_F(ProblemReport, AFileThatCannotBeDeletedIsNamedAndTheWindowClosesAnyway) {
    zeigeBericht();
    const std::string krume = dir.win("Debug.TMP");
    // Makes deleting Debug.TMP fail during the click. The fault is cleared right after, so it
    // cannot reach later file operations.
    plat::failFileOperation(plat::FileOp::Delete, 0, krume);
    drive::klicke(*debugframe->schliessen);
    plat::clearFileFaults();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Fehler beim l\xF6schen der Datei \"" + krume + "\" !"});
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    // The window closes even so, and the second file is still deleted. Only the file that failed
    // stays on disk.
    EXPECT_FALSE(debugframe->isVisible());
    EXPECT_TRUE(std::filesystem::exists(dir.path("Debug.TMP")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("debug2.tmp")));
}

// The start sequence shows the feedback window once when it is due.
class FeedbackAtStart : public ProgramFolder {
protected:
    // Set only once createAllWindows has run, so TearDown destroys windows only when this test
    // made them.
    bool created = false;
    void TearDown() override {
        if (created) destroyAllWindows();
        ProgramFolder::TearDown();
    }
};

TEST_F(FeedbackAtStart, ComesFourteenDaysAfterTheFirstStartOfTheVersion) {
    // REGISTERFRAMEZEIGEN=1 makes the start sequence show the feedback window. The check below
    // finds it set to 0 afterwards.
    writeIni("PROGVERS=3.52a\r\nINST=1\r\nERSTERSTART=0\r\nBEENDET=1\r\nREGISTERFRAMEZEIGEN=1\r\n");
    createAllWindows();
    created = true;
    Mainform->Show();
    // The start sequence runs on its own timers, hence the waits of up to 15 seconds.
    ASSERT_TRUE(waitUntil([] { return meldeform->isVisible(); }, 15000));
    EXPECT_EQ(meldeform->caption(), "Bitte nehmen Sie sich einen Moment Zeit");
    EXPECT_EQ(iniValue("REGISTERFRAMEZEIGEN"), "0");
    ASSERT_TRUE(waitUntil([] { return Mainform->isEnabled(); }, 15000));
    // Once the main window is enabled again, focus is not in the search field.
    EXPECT_NE(Mainform->focusWidget(), Mainform->Suchbegriffeingabe->widget());
    // The default settings hold no mail server: the user count closes
    // without its question.
    drive::klicke(*meldeform->schliessen);
    EXPECT_FALSE(registerform->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
}
