// The download window against a real HTTP server on 127.0.0.1: the queue,
// the three attempts, the check of the received file, cancel, the context
// menu, the placeholders of the settings and the program's stop.
#include "download_fixture.h"

#include "common/kleinescheibe.h"

#include "platform/files.h"

#include <QByteArray>
#include <limits>
#include <QRegularExpression>
#include <gmock/gmock.h>

using namespace dltest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// --------------------------------------------------------------- names

TEST(DownloadNames, Str2verzeichnisKeepsItsSetAndRefusesWebWords) {
    struct Fall {
        const char* ein;
        const char* aus;
    } faelle[] = {
        {"Best of 80's (mix).mp3", "Best of 80 s mix .mp3"},
        {"upload.mp3", ""},
        {"a.b", ""},
        {"  Lied.mp3  ", "Lied.mp3"},
        {"www-lied.mp3", ""},
        {"HTTPlied.mp3", ""},
        {"ge-upped.mp3", ""},
        {"AC/DC: Live.mp3", "AC DC  Live.mp3"},
        {"\xDC" "ber \xC4rger \xDF.mp3", "\xDC" "ber \xC4rger \xDF.mp3"},
        {"(Intro) Titel.mp3", "Intro  Titel.mp3"},
        {"x@y.mp3", "x@y.mp3"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(Tdownloadunit::str2verzeichnis(f.ein), f.aus) << f.ein;
}

TEST(DownloadNames, File2linkEscapesBlanksAndUmlautsInCodePage850) {
    EXPECT_EQ(Tdownloadunit::file2link("\xDC" "ber Alles.mp3"), "%9Aber%20Alles.mp3");
    EXPECT_EQ(Tdownloadunit::file2link("\xC4\xD6\xDC\xE4\xF6\xFC\xDF"), "%8E%99%9A%84%94%81%E1");
    EXPECT_EQ(Tdownloadunit::file2link("http://h/a-b_c.mp3?x=1"), "http://h/a-b_c.mp3?x=1");
}

// Whatever the address, the local copy lies directly in the download folder.
TEST(DownloadNames, TheLocalCopyNeverLeavesTheDownloadFolder) {
    const std::string ordner = "Z:\\tmp\\dl";
    struct Fall {
        const char* adresse;
        const char* datei; // "" refused
    } faelle[] = {
        {"http://h/musik/Lied.mp3", "Lied.mp3"},
        {"http://h/a\\..\\..\\etc\\boese.mp3", "a .. .. etc boese.mp3"},
        {"http://h/..", ""},
        {"http://h/....", ""},
        {"http://h/C:\\Windows\\x.mp3", "C Windows x.mp3"},
        {"http://h/%2e%2e%2fboese.mp3", "2e 2e 2fboese.mp3"},
        {"http://h/musik/", ""},
        {"http://h/CON.mp3", ""},
        {"http://h/lpt1", ""},
        {"http://h/Lied.mp3...", "Lied.mp3"},
        {"http://h/COM10.mp3", "COM10.mp3"},
    };
    for (const Fall& f : faelle) {
        const std::string l = Tdownloadunit::lokaledatei(f.adresse, ordner);
        if (std::string(f.datei).empty()) {
            EXPECT_EQ(l, "") << f.adresse;
        } else {
            EXPECT_EQ(l, ordner + "\\" + f.datei) << f.adresse;
        }
        EXPECT_EQ(l.find('/'), std::string::npos);
        EXPECT_EQ(l.find('\\', ordner.size() + 1), std::string::npos) << f.adresse;
    }
}

TEST(DownloadNames, APasswordInAnAddressIsNeverShown) {
    EXPECT_EQ(Tdownloadunit::ohnepasswort("http://anna:geheim@h/x.mp3"), "http://anna:*****@h/x.mp3");
    EXPECT_EQ(Tdownloadunit::ohnepasswort("HTTP://$user:$pw@$IP/x.mp3"), "HTTP://$user:$pw@$IP/x.mp3");
    EXPECT_EQ(Tdownloadunit::ohnepasswort("http://h:8080/x@y.mp3"), "http://h:8080/x@y.mp3")
        << "an at sign in the path ends no password, as the download reads it";
    EXPECT_EQ(Tdownloadunit::ohnepasswort("http://anna:geheim@h/x@y.mp3"), "http://anna:*****@h/x@y.mp3");
    EXPECT_EQ(Tdownloadunit::ohnepasswort("http://h/x.mp3"), "http://h/x.mp3");
}

// ------------------------------------------------------- the main path

TEST_F(Download, ALocalCopyAnswersItsPathAndQueuesNothing) {
    dir.write("download/Lied.mp3", mp3inhalt("Lied"));
    std::string pfad;
    EXPECT_TRUE(hole(server.url("/musik/Lied.mp3"), &pfad));
    EXPECT_EQ(pfad, e().DOWNLOADDIR + "\\Lied.mp3");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(d->visibleNow());
    EXPECT_TRUE(d->warteschlange().empty());
    EXPECT_TRUE(server.anfragen().empty());
}

TEST_F(Download, TheQuestionAnsweredNoQueuesNothing) {
    dialogs.answers = {"No"};
    const std::string a = server.url("/musik/Lied.mp3");
    EXPECT_FALSE(hole(a));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Confirmation");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbYesNo);
    EXPECT_EQ(dialogs.shown[0].text, a + kFrage);
    EXPECT_FALSE(d->visibleNow());
    EXPECT_TRUE(d->warteschlange().empty());
    QTest::qWait(1500);
    EXPECT_TRUE(server.anfragen().empty());
}

TEST_F(Download, AFileIsFetchedIntoTheFolderAndTheWindowClosesWithItsMessage) {
    const std::string inhalt = mp3inhalt("Alles");
    server.datei("/musik/%9Aber%20Alles.mp3", inhalt);
    const std::string a = server.url("/musik/\xDC" "ber Alles.mp3");
    EXPECT_FALSE(hole(a));
    EXPECT_TRUE(d->visibleNow());
    EXPECT_EQ(d->windowTitle().toStdString(), "Sonbrix-Download-Tool");
    EXPECT_EQ(d->bytespersecond->caption(), "00,00 KBytes/sec");
    ASSERT_TRUE(gezeigt(kFertig));
    EXPECT_FALSE(d->visibleNow());
    std::string daten;
    ASSERT_TRUE(plat::readFile(lokalwin("\xDC" "ber Alles.mp3"), daten));
    EXPECT_EQ(daten, inhalt);
    EXPECT_EQ(d->fehlerausgabe->lines(), std::vector<std::string>{"Fertig!"});
    EXPECT_TRUE(d->fertiggruen());
    ASSERT_EQ(server.anfragen().size(), 1u);
    const std::string kopf = server.anfragen()[0].kopf;
    EXPECT_THAT(kopf, HasSubstr("GET /musik/%9Aber%20Alles.mp3 HTTP/1.1\r\n"));
    EXPECT_THAT(kopf, HasSubstr("\r\nFrom: Sonbrix"));
    EXPECT_THAT(kopf, Not(HasSubstr("Authorization")));
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{a + kFrage, kFertig}));
    EXPECT_EQ(dialogs.shown[1].kind, "Information");

    // From now on the entry is played from its copy.
    std::string pfad;
    EXPECT_TRUE(hole(a, &pfad));
    EXPECT_EQ(pfad, lokalwin("\xDC" "ber Alles.mp3"));
    EXPECT_EQ(server.anfragen().size(), 1u);
}

TEST_F(Download, TheProgressShowsPercentAndRateOfTheRunningFile) {
    std::string teil(5000, 'x');
    server.haengt("/langsam.mp3", "HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n" + teil);
    dialogs.answers = {"Yes", "Yes"};
    hole(server.url("/langsam.mp3"));
    bool gesehen = false;
    std::string rate, aktuell;
    sobald([this] { return server.haengend() == 1 && d->progress->progress() == 50; },
           [&] {
               gesehen = true;
               rate = d->bytespersecond->caption();
               aktuell = d->Aktuell->caption();
               klickeDl(*d->alleabbrechen);
           });
    ASSERT_TRUE(leer());
    ASSERT_TRUE(gesehen);
    EXPECT_TRUE(QRegularExpression("^\\d+,\\d\\d KBytes/sec$").match(QString::fromStdString(rate)).hasMatch()) << rate;
    EXPECT_EQ(aktuell, server.url("/langsam.mp3"));
}

// -------------------------------------------------- queue and cancel

TEST_F(Download, TheSameAddressIsNotQueuedTwiceAndCloseCancelsEverything) {
    server.haengt("/a.mp3", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(3000, 'a'));
    server.datei("/b.mp3", mp3inhalt("b"));
    const std::string a = server.url("/a.mp3"), b = server.url("/b.mp3");
    dialogs.answers = {"Yes"};
    hole(a);
    std::vector<std::string> waehrend;
    sobald([this] { return server.haengend() == 1; },
           [&] {
               hole(a);
               hole(b);
               hole(" " + b + " ");
               waehrend = liste();
               // The failure question after the cancel: delete the part.
               dialogs.answers = {"Yes"};
               klickeDl(*d->alleabbrechen);
           });
    ASSERT_TRUE(leer());
    EXPECT_EQ(waehrend, std::vector<std::string>{b});
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{a + kFrage, "Diese Datei wird gerade heruntergeladen!",
                                                         "Diese Datei steht bereits in der Download-Liste!",
                                                         fehlerfrage(1)}));
    EXPECT_EQ(dialogs.shown[1].kind, "Warning");
    EXPECT_EQ(dialogs.shown[3].kind, "Warning");
    EXPECT_EQ(dialogs.shown[3].buttons, ui::mbYesNo);
    EXPECT_FALSE(d->visibleNow());
    EXPECT_TRUE(d->warteschlange().empty());
    EXPECT_EQ(d->downloadlist->count(), 0);
    EXPECT_FALSE(gibt("a.mp3"));
    EXPECT_FALSE(gibt(Tdownloadunit::teildatei("a.mp3"))) << "the part was deleted on Yes";
    QTest::qWait(1500);
    EXPECT_EQ(server.anzahl("/b.mp3"), 0) << "the queue went with the window";
    EXPECT_EQ(server.vomClientGeschlossen(), 1);
}

TEST_F(Download, CancelOfTheCurrentFileGoesOnWithTheNext) {
    server.haengt("/a.mp3", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(3000, 'a'));
    server.datei("/b.mp3", mp3inhalt("b"));
    dialogs.answers = {"Yes"};
    hole(server.url("/a.mp3"));
    sobald([this] { return server.haengend() == 1 && d->NMHTTP1.bytesReceived() == 3000; },
           [&] {
               hole(server.url("/b.mp3"));
               // Keep the part.
               dialogs.answers = {"No"};
               klickeDl(*d->abbrechen);
           });
    ASSERT_TRUE(gezeigt(kFertig));
    EXPECT_EQ(wieoft(fehlerfrage(1)), 1);
    EXPECT_EQ(server.anzahl("/a.mp3"), 1) << "a cancel makes no further attempt";
    EXPECT_TRUE(gibt(Tdownloadunit::teildatei("a.mp3"))) << "No keeps the part";
    EXPECT_EQ(std::filesystem::file_size(lokal(Tdownloadunit::teildatei("a.mp3"))), 3000u);
    EXPECT_FALSE(gibt("a.mp3")) << "a part is no local copy";
    EXPECT_TRUE(gibt("b.mp3"));
}

TEST_F(Download, TheContextMenuRemovesTheSelectedEntry) {
    server.haengt("/a.mp3", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(100, 'a'));
    dialogs.answers = {"Yes"};
    hole(server.url("/a.mp3"));
    std::vector<std::string> nachEinem, nachLeerem;
    sobald([this] { return server.haengend() == 1; },
           [&] {
               for (const char* n : {"/b.mp3", "/c.mp3", "/d.mp3"}) hole(server.url(n));
               eintragLoeschen(1);
               nachEinem = liste();
               // Nothing is selected after a removal: the entry does nothing.
               eintragLoeschen(-1);
               nachLeerem = liste();
               dialogs.answers = {"Yes"};
               klickeDl(*d->alleabbrechen);
           });
    ASSERT_TRUE(leer());
    EXPECT_EQ(nachEinem, (std::vector<std::string>{server.url("/b.mp3"), server.url("/d.mp3")}));
    EXPECT_EQ(nachLeerem, nachEinem);
}

// ------------------------------------------- settings and placeholders

TEST_F(Download, ThePlaceholdersTakeUserPasswordAndServerFromTheSettings) {
    e().SERVER_USER = "anna";
    e().SERVER_PW = "geheim!";
    e().SERVER_IP = server.host();
    server.datei("/web/Lied.mp3", mp3inhalt("Lied"));
    const std::string a = "http://$user:$pw@$IP/web/Lied.mp3";
    hole(a);
    ASSERT_TRUE(gezeigt(kFertig));
    EXPECT_TRUE(gibt("Lied.mp3"));
    ASSERT_EQ(server.anfragen().size(), 1u);
    const std::string basic = "Basic " + QByteArray("anna:geheim!").toBase64().toStdString();
    EXPECT_THAT(server.anfragen()[0].kopf, HasSubstr("\r\nAuthorization: " + basic + "\r\n"));
    EXPECT_THAT(server.anfragen()[0].kopf, HasSubstr("GET /web/Lied.mp3 "));
    EXPECT_EQ(dialogs.texts()[0], a + kFrage);
    EXPECT_TRUE(d->NMHTTP1.password.empty()) << "the component keeps no password after the file";
}

TEST_F(Download, AnOldAddressWithItsPasswordShowsNoPassword) {
    server.haengt("/alt/a.mp3", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(100, 'a'));
    const std::string a = "http://anna:geheim!@" + server.host() + "/alt/a.mp3";
    const std::string b = "http://anna:geheim!@" + server.host() + "/alt/b.mp3";
    dialogs.answers = {"Yes"};
    hole(a);
    std::string aktuell;
    std::vector<std::string> eintraege;
    sobald([this] { return server.haengend() == 1; },
           [&] {
               hole(b);
               aktuell = d->Aktuell->caption();
               eintraege = liste();
               dialogs.answers = {"Yes"};
               klickeDl(*d->alleabbrechen);
           });
    ASSERT_TRUE(leer());
    EXPECT_EQ(aktuell, server.url("/alt/a.mp3"));
    EXPECT_EQ(eintraege, std::vector<std::string>{"http://anna:*****@" + server.host() + "/alt/b.mp3"});
    for (const std::string& t : dialogs.texts()) EXPECT_THAT(t, Not(HasSubstr("geheim")));
    const std::string basic = "Basic " + QByteArray("anna:geheim!").toBase64().toStdString();
    EXPECT_THAT(server.anfragen().at(0).kopf, HasSubstr("Authorization: " + basic));
}

TEST_F(Download, MissingSettingsStopBeforeAnyTransfer) {
    struct Fall {
        std::string adresse, user, pw;
        bool autoload;
        std::string warnung;
    } faelle[] = {
        {"http://$IP/web/a.mp3", "", "", false,
         "Server-IP-Adresse unbekannt!\n\rBitte pr\xFC" "fen Sie die Konfiguration!"},
        {"http://$ip/web/a.mp3", "", "", true,
         "Server-IP-Adresse konnte nicht ermittelt werden!\n\rBitte pr\xFC" "fen Sie die Konfiguration!"},
        {"http://$user:$pw@h.example/a.mp3", "", "pw", false,
         "Es wurde kein Username angegeben - bitte pr\xFC" "fen Sie die Konfiguration!"},
        {"http://$USER:$PW@h.example/a.mp3", "anna", " ", false,
         "Es wurde kein Passwort angegeben - bitte pr\xFC" "fen Sie die Konfiguration!"},
    };
    for (const Fall& f : faelle) {
        dialogs.clear();
        e().SERVER_IP.clear();
        e().SERVER_USER = f.user;
        e().SERVER_PW = f.pw;
        e().AUTOLOADIP = f.autoload;
        e().WEBKONFIG.clear();
        hole(f.adresse);
        ASSERT_TRUE(gezeigt(f.warnung, 10000)) << f.adresse;
        EXPECT_EQ(dialogs.shown.back().kind, "Warning");
        EXPECT_EQ(dialogs.shown.back().buttons, ui::mbOK);
        ASSERT_TRUE(leer());
        d->Close();
    }
    EXPECT_TRUE(server.anfragen().empty());
}

TEST_F(Download, AShortAddressIsRefused) {
    e().AUTOLOADIP = true;
    e().WEBKONFIG = "http://x";
    hole("http://$IP/web/a.mp3");
    ASSERT_TRUE(gezeigt("URL ist k\xFCrzer als 10 Zeichen?!?", 10000));
    ASSERT_TRUE(gezeigt("Server-IP-Adresse konnte nicht ermittelt werden!\n\rBitte pr\xFC" "fen Sie die Konfiguration!",
                        10000));
}

TEST_F(Download, AMissingDownloadFolderClosesTheWindowAndEmptiesTheQueue) {
    e().DOWNLOADDIR = dir.win("fehlt");
    server.datei("/a.mp3", mp3inhalt("a"));
    hole(server.url("/a.mp3"));
    hole(server.url("/b.mp3"));
    EXPECT_EQ(d->warteschlange().size(), 2u);
    ASSERT_TRUE(gezeigt("Downloadverzeichnis existiert nicht!", 10000));
    EXPECT_FALSE(d->visibleNow());
    EXPECT_TRUE(d->warteschlange().empty());
    EXPECT_EQ(d->downloadlist->count(), 0);
    EXPECT_EQ(d->Aktuell->caption(), "- -");
    EXPECT_TRUE(server.anfragen().empty());
}

TEST_F(Download, AnAddressWithoutAFileNameIsRefused) {
    for (const std::string pfad : {"/musik/", "/CON.mp3", "/upload.mp3"}) {
        dialogs.clear();
        EXPECT_FALSE(hole(server.url(pfad)));
        ASSERT_EQ(dialogs.shown.size(), 1u) << pfad;
        EXPECT_EQ(dialogs.shown[0].text, "Die Adresse nennt keinen g\xFCltigen Dateinamen:\n\r" + server.url(pfad));
        EXPECT_FALSE(d->visibleNow());
    }
    EXPECT_TRUE(server.anfragen().empty());
}

TEST_F(Download, AWebConfigurationFileSetsTheServerOfTheNextAddress) {
    e().AUTOLOADIP = true;
    e().WEBKONFIG = server.url("/konfig/sonbrix.txt");
    server.datei("/konfig/sonbrix.txt", "  [Sonbrix-Webkonfig]\r\nKommentar\r\nIP=" + server.host() + "\r\n", "text/plain");
    server.datei("/web/Lied.mp3", mp3inhalt("Lied"));
    const std::string a = "http://$IP/web/Lied.mp3";
    hole(a);
    EXPECT_EQ(d->warteschlange(), (std::vector<std::string>{e().WEBKONFIG, a}));
    ASSERT_TRUE(gezeigt(kFertig));
    EXPECT_EQ(e().SERVER_IP, server.host());
    EXPECT_TRUE(gibt("sonbrix.txt")) << "the configuration file is kept";
    EXPECT_TRUE(gibt("Lied.mp3"));
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{a + kFrage, kFertig}));
}

// ------------------------------------------------ the received file

TEST_F(Download, AFileOf19BytesIsDeletedThreeTimesThreeSecondsApart) {
    d->fehlerpause = 3000;
    server.datei("/klein.mp3", std::string(19, 'k'));
    hole(server.url("/klein.mp3"));
    // Each attempt deleted its file: nothing is left to ask about.
    ASSERT_TRUE(gezeigt(fehlermeldung(3)));
    EXPECT_FALSE(gibt("klein.mp3"));
    const auto a = server.anfragen();
    ASSERT_EQ(a.size(), 3u);
    for (size_t i = 1; i < a.size(); ++i)
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(a[i].zeit - a[i - 1].zeit).count(), 3000);
    ASSERT_TRUE(leer());
    EXPECT_EQ(d->fehlerausgabe->lines(), std::vector<std::string>{"Datei ist kleiner als 20 Byte ?!?"});
    EXPECT_FALSE(d->fertiggruen());
    EXPECT_TRUE(d->visibleNow()) << "a failure leaves the window open";
}

TEST_F(Download, AnErrorAnswerIsNeverKeptAndItsTextIsShown) {
    const std::string seite = "<!DOCTYPE HTML>\n<html><head><title>Nicht da</title></head>\n<body>\n"
                              "  <h1>404 Not Found</h1>  \r\n<p>Die Datei\nfehlt.</p>\n</body></html>";
    struct Fall {
        std::string status, body, typ;
        std::vector<std::string> zeilen;
    } faelle[] = {
        {"404 Not Found", seite, "text/html", {"Nicht da", "404 Not Found", "Die Datei", "fehlt."}},
        {"200 OK", "<html>\n<b>Wartung</b> heute\n</html>\n", "text/html", {"Wartung heute"}},
        {"404 Not Found", "Nichts gefunden unter dieser Adresse.", "text/plain", {"HTTP/1.1 404 Not Found"}},
    };
    for (const Fall& f : faelle) {
        dialogs.clear();
        server.fehler("/fehlt.mp3", f.status, f.body, f.typ);
        const int vorher = server.anzahl("/fehlt.mp3");
        hole(server.url("/fehlt.mp3"));
        ASSERT_TRUE(gezeigt(fehlermeldung(3))) << f.status;
        ASSERT_TRUE(leer());
        EXPECT_EQ(server.anzahl("/fehlt.mp3") - vorher, 3);
        EXPECT_FALSE(gibt("fehlt.mp3"));
        EXPECT_FALSE(gibt(Tdownloadunit::teildatei("fehlt.mp3")));
        EXPECT_EQ(d->fehlerausgabe->lines(), f.zeilen) << f.status;
        EXPECT_FALSE(d->fertiggruen());
        d->Close();
    }
}

TEST_F(Download, ATruncatedBodyIsAFailureAndYesDeletesThePart) {
    server.abgebrochen("/kurz.mp3", std::string(3000, 'k'), 8000);
    dialogs.answers = {"Yes", "Yes"};
    hole(server.url("/kurz.mp3"));
    ASSERT_TRUE(gezeigt(fehlerfrage(3)));
    ASSERT_TRUE(leer());
    EXPECT_EQ(server.anzahl("/kurz.mp3"), 3);
    EXPECT_FALSE(gibt("kurz.mp3"));
    EXPECT_FALSE(gibt(Tdownloadunit::teildatei("kurz.mp3")));
    EXPECT_FALSE(d->fertiggruen());
}

TEST_F(Download, AStalledServerEndsEachAttemptAtTheTimeOut) {
    EXPECT_EQ(d->NMHTTP1.timeOutMs, 10000);
    d->NMHTTP1.timeOutMs = 500;
    server.haengt("/steht.mp3", "HTTP/1.1 200 OK\r\nContent-Length: 8000\r\n\r\n" + std::string(100, 's'));
    dialogs.answers = {"Yes", "No"};
    hole(server.url("/steht.mp3"));
    ASSERT_TRUE(gezeigt(fehlerfrage(3)));
    ASSERT_TRUE(leer());
    EXPECT_EQ(server.anzahl("/steht.mp3"), 3);
    EXPECT_EQ(d->NMHTTP1.result(), plat::HttpClient::Result::TimedOut);
    ASSERT_EQ(d->fehlerausgabe->lines().size(), 1u);
    EXPECT_THAT(d->fehlerausgabe->lines()[0], HasSubstr("500 ms"));
    EXPECT_TRUE(gibt(Tdownloadunit::teildatei("steht.mp3"))) << "No keeps the part";
    EXPECT_FALSE(gibt("steht.mp3")) << "a part is no local copy";
}

TEST_F(Download, ARedirectIsFollowedAndALoopGivesUp) {
    server.umleitung("/alt/Lied.mp3", "/neu/anders.mp3");
    server.datei("/neu/anders.mp3", mp3inhalt("neu"));
    hole(server.url("/alt/Lied.mp3"));
    ASSERT_TRUE(gezeigt(kFertig));
    std::string daten;
    ASSERT_TRUE(plat::readFile(lokalwin("Lied.mp3"), daten));
    EXPECT_EQ(daten, mp3inhalt("neu"));
    EXPECT_FALSE(gibt("anders.mp3"));

    dialogs.clear();
    server.umleitung("/kreis.mp3", "/kreis.mp3");
    hole(server.url("/kreis.mp3"));
    ASSERT_TRUE(gezeigt(fehlermeldung(3)));
    const int n = server.anzahl("/kreis.mp3");
    EXPECT_GE(n, 3 * 2);
    EXPECT_LE(n, 3 * 12) << "every attempt ends its redirects";
}

// ------------------------------------------- from the main window's play

TEST_F(Download, PlayingAWebEntryQueuesItAndLaterPlaysTheLocalCopy) {
    const std::string a = "http://anna:geheim!@" + server.host() + "/web/Lied.mp3";
    aktuellerIndex("WEB", {{"Lied", a, albzeile("Album")}});
    sucheMitEnter("*");
    nachDerSuche();
    ASSERT_EQ(w->Stringgrid1->rowCount(), 1);
    auto zeile0 = [this] {
        w->Stringgrid1->setRow(0);
        w->activateWindow();
        w->Stringgrid1->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(listeHatFokus());
    };
    zeile0();
    dialogs.answers = {"No"};
    enter();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "http://anna:*****@" + server.host() + "/web/Lied.mp3" + kFrage);
    EXPECT_TRUE(opened.empty()) << "the play stops without a message of its own";
    EXPECT_THAT(dir.read("Debug.TMP"), HasSubstr("MP3 herunterladen: http://anna:*****@" + server.host()));
    EXPECT_THAT(dir.read("Debug.TMP"), Not(HasSubstr("geheim")));

    dir.write("download/Lied.mp3", mp3inhalt("Lied"));
    dialogs.clear();
    zeile0();
    enter();
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_THAT(opened[0].file + " " + opened[0].parameters, HasSubstr(lokalwin("Lied.mp3")));
    EXPECT_THAT(dir.read("Debug.TMP"), HasSubstr("MP3 abspielen: " + lokalwin("Lied.mp3")));
    EXPECT_TRUE(server.anfragen().empty());
}

// ------------------------------------------------- the program's stop

TEST_F(Download, TheStopOfTheProgramEndsARunningDownloadAtOnce) {
    server.haengt("/a.mp3", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(100, 'a'));
    dialogs.answers = {"Yes"};
    hole(server.url("/a.mp3"));
    hole(server.url("/b.mp3"));
    bool geschlossen = false;
    size_t dialogeVorher = 0;
    sobald([this] { return server.haengend() == 1; },
           [&] {
               dialogeVorher = dialogs.shown.size();
               w->close();
               geschlossen = true;
           });
    ASSERT_TRUE(waitUntil([&] { return geschlossen && !d->NMHTTP1.connected() && d->Aktuell->caption() == "- -"; }));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(d->NMHTTP1.result(), plat::HttpClient::Result::Aborted) << "ended by the stop, not by the time-out";
    EXPECT_TRUE(waitUntil([this] { return server.vomClientGeschlossen() == 1; }));
    EXPECT_EQ(dialogs.shown.size(), dialogeVorher) << "no question while the program ends";
    EXPECT_EQ(iniValue("BEENDET"), "1");
    EXPECT_FALSE(std::filesystem::exists(dir.path("Debug.TMP")));
    QTest::qWait(1500);
    EXPECT_EQ(server.anfragen().size(), 1u) << "no further attempt and no next file";
}

// ---------------------------------------------- endless bodies, "#"

TEST_F(Download, AnEndlessBodyIsAFailedAttemptAndItsPartGoes) {
    EXPECT_EQ(d->NMHTTP1.maxBodyBytes, std::numeric_limits<int64_t>::max()) << "only the free space bounds it";
    d->NMHTTP1.maxBodyBytes = 2 << 20;
    server.endlos("/endlos.mp3");
    // Nothing is left, so nothing is asked.
    dialogs.answers = {"Yes"};
    hole(server.url("/endlos.mp3"));
    ASSERT_TRUE(gezeigt(fehlermeldung(3)));
    EXPECT_EQ(wieoft(fehlerfrage(3)), 0);
    ASSERT_TRUE(leer());
    EXPECT_EQ(server.anzahl("/endlos.mp3"), 3);
    EXPECT_EQ(d->NMHTTP1.result(), plat::HttpClient::Result::TooLarge);
    EXPECT_FALSE(gibt("endlos.mp3"));
    EXPECT_FALSE(gibt(Tdownloadunit::teildatei("endlos.mp3")));
    ASSERT_EQ(d->fehlerausgabe->lines().size(), 1u);
    EXPECT_THAT(d->fehlerausgabe->lines()[0], HasSubstr(std::to_string(2 << 20) + " Bytes"));
    EXPECT_FALSE(d->fertiggruen());
    // Three bounded attempts; the sockets' buffers hold a little more.
    EXPECT_LT(server.endlosGesendet(), int64_t(3) * (2 << 20) + (48 << 20));
}

TEST_F(Download, AHashInTheAddressReachesTheServerAsPartOfTheName) {
    const std::string inhalt = mp3inhalt("Lied");
    server.datei("/ok/Lied%20%231.mp3", inhalt);
    hole(server.url("/ok/Lied #1.mp3"));
    ASSERT_TRUE(gezeigt(kFertig));
    ASSERT_EQ(server.anfragen().size(), 1u);
    EXPECT_EQ(server.anfragen()[0].pfad, "/ok/Lied%20%231.mp3");
    std::string daten;
    ASSERT_TRUE(plat::readFile(lokalwin("Lied 1.mp3"), daten));
    EXPECT_EQ(daten, inhalt);
}


// ------------------------------------- a full disk, long names, German

// On a nearly full disk the red lines say so, with what is free and what is
// needed, and the end asks nothing about a part that is already gone.
TEST_F(Download, ADiskWithoutRoomIsNamedAndNoPartIsAskedAbout) {
    KleineScheibe voll(1024);
    ASSERT_TRUE(voll.mounted()) << "tmpfs: " << voll.error();
    e().DOWNLOADDIR = plat::winPath(voll.host());
    server.datei("/gross.mp3", mp3inhalt("g") + std::string(2u << 20, 'g'));
    hole(server.url("/gross.mp3"));
    ASSERT_TRUE(gezeigt(fehlermeldung(3)));
    ASSERT_TRUE(leer());
    EXPECT_EQ(wieoft(fehlerfrage(3)), 0);
    EXPECT_EQ(dialogs.shown.back().kind, "Warning");
    EXPECT_EQ(dialogs.shown.back().buttons, ui::mbOK);
    EXPECT_EQ(server.anzahl("/gross.mp3"), 3);
    EXPECT_EQ(d->NMHTTP1.result(), plat::HttpClient::Result::NoSpace);
    EXPECT_EQ(d->fehlerausgabe->lines(),
              std::vector<std::string>{"Nicht genug Speicherplatz f\xFCr die Datei: frei sind 1048576 Bytes, davon "
                                       "524288 Bytes als Reserve, n\xF6tig sind " +
                                       std::to_string(mp3inhalt("g").size() + (2u << 20)) +
                                       " Bytes - Download abgebrochen"});
    EXPECT_TRUE(std::filesystem::is_empty(voll.host())) << "neither the file nor its part";
}

// A name of 250 to 255 bytes downloads under its whole name; its part gets
// a name that fits and that no address's own name can be.
TEST_F(Download, NamesUpToTheLimitDownloadAndTheirPartFits) {
    for (size_t bytes : {249u, 250u, 251u, 254u, 255u}) {
        SCOPED_TRACE(bytes);
        dialogs.clear();
        const std::string name = std::string(bytes - 4, 'L') + ".mp3";
        server.datei("/" + name, mp3inhalt(name));
        hole(server.url("/" + name));
        ASSERT_TRUE(gezeigt(kFertig));
        ASSERT_TRUE(leer());
        std::string daten;
        ASSERT_TRUE(plat::readFile(lokalwin(name), daten));
        EXPECT_EQ(daten, mp3inhalt(name));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path("download")), {}), 1)
            << "no part is left beside it";
        std::filesystem::remove(lokal(name));

        const std::string teil = Tdownloadunit::teildatei(lokalwin(name));
        const std::string teilname = teil.substr(teil.rfind('\\') + 1);
        EXPECT_LE(teilname.size(), 255u);
        EXPECT_EQ(teil.substr(0, teil.rfind('\\')), e().DOWNLOADDIR);
        EXPECT_NE(Tdownloadunit::lokaledatei("http://h/" + teilname, e().DOWNLOADDIR), teil);
        EXPECT_NE(Tdownloadunit::teildatei(lokalwin(std::string(bytes - 4, 'M') + ".mp3")), teil);
    }
}

// libcurl's English reasons become German lines in the window.
TEST_F(Download, ARefusedConnectionIsNamedInGerman) {
    int port = 0;
    {
        TestHttpServer weg;
        port = weg.port();
    }
    hole("http://127.0.0.1:" + std::to_string(port) + "/Lied.mp3");
    ASSERT_TRUE(gezeigt(fehlermeldung(3)));
    ASSERT_TRUE(leer());
    EXPECT_EQ(d->fehlerausgabe->lines(), std::vector<std::string>{"Keine Verbindung zum Server 127.0.0.1:" +
                                                                  std::to_string(port) +
                                                                  " (Verbindungsaufbau abgelehnt)"});
}

} // namespace
