// The local copy of a web entry against a real HTTP server on 127.0.0.1:
// a file is received under a name of its own and appears under its name
// only whole; a stopped or killed download leaves nothing that is played
// later; a same-named address never destroys a complete copy; the pause
// between attempts keeps the windows alive; an "@" in the path and a body
// that looks like the web configuration send nothing to another server.
#include "download_fixture.h"

#include "common/fallname.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QByteArray>
#include <gmock/gmock.h>

#include <signal.h>
#include <sys/wait.h>

using namespace dltest;
using ::testing::HasSubstr;
using ::testing::Not;

// The fixtures lie in a namespace of their own, as in the other download
// tests: in the unity build an anonymous one makes every test class warn.
namespace dlkopie {

// A body of `n` bytes that passes the check.
std::string mp3(const std::string& name, size_t n) {
    std::string s = mp3inhalt(name);
    s.resize(n, 'm');
    return s;
}

class DownloadCopy : public Download {
protected:
    // The part beside the local copy `name`, relative to the program folder.
    static std::string teil(const std::string& name) { return Tdownloadunit::teildatei(name); }
    int64_t groesse(const std::string& name) const {
        std::error_code ec;
        const auto n = std::filesystem::file_size(lokal(name), ec);
        return ec ? -1 : static_cast<int64_t>(n);
    }
    std::string inhalt(const std::string& name) const {
        std::string daten;
        return plat::readFile(lokalwin(name), daten) ? daten : "<missing>";
    }
    // The next start of the program: a download window of its own.
    void neuerLauf() {
        delete d;
        downloadunit = d = new Tdownloadunit();
        d->fehlerpause = 100;
        dialogs.clear();
    }
    // The next play of `address` downloads it again and then plays `ganz`.
    void spieltGanz(const std::string& address, const std::string& name, const std::string& ganz) {
        std::string pfad;
        EXPECT_FALSE(hole(address, &pfad)) << "a part was taken for the local copy";
        EXPECT_EQ(pfad, address);
        ASSERT_TRUE(gezeigt(kFertig));
        EXPECT_EQ(inhalt(name), ganz);
        EXPECT_FALSE(gibt(teil(name)));
        EXPECT_TRUE(hole(address, &pfad));
        EXPECT_EQ(pfad, lokalwin(name));
    }
};

const std::string kStockt = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";

struct Antwort {
    const char* name;
    bool gefunden; // 200, else 404 with a page
};
const Antwort kAntworten[] = {{"NotFound", false}, {"Ok", true}};

class SameName : public DownloadCopy, public testing::WithParamInterface<Antwort> {
protected:
    const std::string album1 = "/album1/01%20Intro.mp3", album2 = "/album2/01%20Intro.mp3";
    const std::string intro1 = mp3("album1", 40000), intro2 = mp3("album2", 30000);
    const std::string seite = "<html><body>\n<h1>Nicht gefunden</h1>\n</body></html>\n";
    std::string url(const std::string& album) const { return server.url("/" + album + "/01 Intro.mp3"); }
};

} // namespace dlkopie

using namespace dlkopie;

namespace {

// --------------------------------------------- the name of the part

TEST(DownloadPart, NoAddressMapsToThePartOfAnother) {
    const std::string ordner = "Z:\\tmp\\dl";
    const std::string ziel = Tdownloadunit::lokaledatei("http://h/a/Lied.mp3", ordner);
    const std::string t = Tdownloadunit::teildatei(ziel);
    EXPECT_NE(t, ziel);
    EXPECT_EQ(t.rfind(ordner + "\\", 0), 0u) << "beside the copy";
    const std::string name = t.substr(ordner.size() + 1);
    // The address that names the part exactly, and the ways of writing it.
    for (const std::string& a : {"http://h/" + name, "http://h/" + Tdownloadunit::file2link(name),
                                 std::string("http://h/Lied.mp3%2E%7Eteil")}) {
        const std::string l = Tdownloadunit::lokaledatei(a, ordner);
        EXPECT_FALSE(plat::text::upperAscii(l) == plat::text::upperAscii(t)) << a;
    }
    EXPECT_THAT(plat::text::upperAscii(t), Not(testing::EndsWith(".MP3"))) << "no walk takes it for an MP3";
}

// ---------------------------------------- a stopped or killed download

TEST_F(DownloadCopy, TheStopMidTransferLeavesNoFileThatTheNextPlayTakes) {
    server.haengt("/teil.mp3", kStockt + std::string(5000, 't'));
    const std::string a = server.url("/teil.mp3");
    hole(a);
    int64_t teilVorher = -2, zielVorher = -2;
    bool geschlossen = false;
    sobald([this] { return server.haengend() == 1 && d->NMHTTP1.bytesReceived() == 5000; },
           [&] {
               teilVorher = groesse(teil("teil.mp3"));
               zielVorher = groesse("teil.mp3");
               w->close();
               geschlossen = true;
           });
    ASSERT_TRUE(waitUntil([&] { return geschlossen && !d->NMHTTP1.connected() && d->Aktuell->caption() == "- -"; }));
    EXPECT_EQ(teilVorher, 5000) << "received under a name of its own";
    EXPECT_EQ(zielVorher, -1);
    EXPECT_FALSE(gibt("teil.mp3"));
    EXPECT_FALSE(gibt(teil("teil.mp3"))) << "the stop takes its part away";

    const std::string ganz = mp3("ganz", 100000);
    server.datei("/teil.mp3", ganz);
    neuerLauf();
    spieltGanz(a, "teil.mp3", ganz);
    EXPECT_EQ(server.anzahl("/teil.mp3"), 2);
}

TEST_F(DownloadCopy, APartOfAKilledDownloadIsNeverPlayedAndGoesAtTheNextDownload) {
    server.haengt("/teil.mp3", kStockt + std::string(5000, 't'));
    const std::string a = server.url("/teil.mp3");
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::string exe = KILL_HELPER, ordner = dir.win("download"), adresse = a;
        char* argv[] = {exe.data(), ordner.data(), adresse.data(), nullptr};
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    const bool mitten = waitUntil(
        [&] { return server.haengend() == 1 && (groesse(teil("teil.mp3")) == 5000 || groesse("teil.mp3") == 5000); },
        20000);
    ::kill(pid, SIGKILL);
    int st = 0;
    ::waitpid(pid, &st, 0);
    ASSERT_TRUE(mitten) << "the helper never got its 5000 bytes";
    ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL);
    EXPECT_FALSE(gibt("teil.mp3"));
    EXPECT_EQ(groesse(teil("teil.mp3")), 5000) << "the killed run left its part";

    const std::string ganz = mp3("ganz", 100000);
    server.datei("/teil.mp3", ganz);
    spieltGanz(a, "teil.mp3", ganz);
}

TEST_F(DownloadCopy, APartKeptByNoIsNoLocalCopyAndComesAnewAtTheNextDownload) {
    server.haengt("/a.mp3", kStockt + std::string(3000, 'a'));
    const std::string a = server.url("/a.mp3");
    hole(a);
    sobald([this] { return server.haengend() == 1 && d->NMHTTP1.bytesReceived() == 3000; },
           [&] {
               dialogs.answers = {"No"};
               klickeDl(*d->abbrechen);
           });
    ASSERT_TRUE(gezeigt(fehlerfrage(1)));
    ASSERT_TRUE(leer());
    EXPECT_EQ(groesse(teil("a.mp3")), 3000) << "No keeps the part";
    EXPECT_FALSE(gibt("a.mp3"));
    d->Close();
    dialogs.clear();
    const std::string ganz = mp3("a", 50000);
    server.datei("/a.mp3", ganz);
    spieltGanz(a, "a.mp3", ganz);
}

// ----------------------------------- same-named addresses in the queue

TEST_P(SameName, ASecondAddressOfTheSameNameLeavesTheFirstCopyWhole) {
    server.datei("/erst.mp3", mp3inhalt("erst"));
    server.datei(album1, intro1);
    if (GetParam().gefunden) server.datei(album2, intro2);
    else server.fehler(album2, "404 Not Found", seite);
    const std::string erst = server.url("/erst.mp3");
    hole(erst);
    hole(url("album1"));
    hole(url("album2"));
    EXPECT_EQ(d->warteschlange().size(), 3u);
    EXPECT_FALSE(gibt("01 Intro.mp3"));
    ASSERT_TRUE(gezeigt(kFertig));
    EXPECT_EQ(inhalt("01 Intro.mp3"), intro1) << "album1's copy, byte for byte";
    EXPECT_FALSE(gibt(teil("01 Intro.mp3")));
    EXPECT_EQ(server.anzahl(album1), 1);
    EXPECT_EQ(server.anzahl(album2), 0) << "the name held a complete file: that is the local copy";
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{erst + kFrage, kFertig}));
    std::string pfad;
    EXPECT_TRUE(hole(url("album2"), &pfad));
    EXPECT_EQ(pfad, lokalwin("01 Intro.mp3"));
}

// The copy comes under the name while the other address's answer is on
// its way: the answer never truncates, deletes or replaces it.
TEST_P(SameName, AFileThatCameUnderTheNameDuringTheTransferStays) {
    const std::string rest2 = GetParam().gefunden ? intro2.substr(1000) : seite.substr(10);
    const std::string anfang2 =
        GetParam().gefunden
            ? "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(intro2.size()) + "\r\n\r\n" + intro2.substr(0, 1000)
            : "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(seite.size()) +
                  "\r\n\r\n" + seite.substr(0, 10);
    server.zurueckgehalten(album2, anfang2, rest2);
    hole(url("album2"));
    sobald([this] { return server.haengend() == 1 && d->NMHTTP1.bytesReceived() > 0; },
           [&] {
               dir.write("download/01 Intro.mp3", intro1);
               server.freigeben();
           });
    ASSERT_TRUE(gezeigt(kFertig));
    EXPECT_EQ(inhalt("01 Intro.mp3"), intro1);
    EXPECT_FALSE(gibt(teil("01 Intro.mp3")));
    EXPECT_EQ(server.anzahl(album2), 1) << "no further attempt once the name holds a file";
}

INSTANTIATE_TEST_SUITE_P(Antworten, SameName, testing::ValuesIn(kAntworten), Fallname());

// A name that cannot be given is a failed attempt, and the part is what
// the question is about.
TEST_F(DownloadCopy, AFileThatCannotBePutUnderItsNameIsAFailure) {
    server.datei("/x.mp3", mp3inhalt("x"));
    plat::failFileOperation(plat::FileOp::Rename, 0, lokalwin("x.mp3"));
    dialogs.answers = {"Yes", "No"};
    hole(server.url("/x.mp3"));
    ASSERT_TRUE(gezeigt(fehlerfrage(3)));
    ASSERT_TRUE(leer());
    plat::clearFileFaults();
    EXPECT_FALSE(gibt("x.mp3"));
    EXPECT_EQ(inhalt(teil("x.mp3")), mp3inhalt("x"));
    ASSERT_EQ(d->fehlerausgabe->lines().size(), 1u);
    EXPECT_THAT(d->fehlerausgabe->lines()[0],
                HasSubstr("Die Datei kann nicht unter ihrem Namen abgelegt werden: " + lokalwin("x.mp3")));
}

// ------------------------------------------- the pause between attempts

TEST_F(DownloadCopy, TimersTickDuringThePauseAfterAFailedAttempt) {
    d->fehlerpause = 1500;
    server.datei("/klein.mp3", std::string(19, 'k'));
    std::vector<std::chrono::steady_clock::time_point> ticks;
    ui::TTimer uhr(50);
    uhr.OnTimer = [&] { ticks.push_back(std::chrono::steady_clock::now()); };
    uhr.setEnabled(true);
    hole(server.url("/klein.mp3"));
    ASSERT_TRUE(gezeigt(fehlermeldung(3)));
    const auto a = server.anfragen();
    ASSERT_EQ(a.size(), 3u);
    for (size_t i = 1; i < a.size(); ++i) {
        const auto von = a[i - 1].zeit + std::chrono::milliseconds(200), bis = a[i].zeit - std::chrono::milliseconds(200);
        const auto n = std::count_if(ticks.begin(), ticks.end(), [&](auto t) { return t > von && t < bis; });
        EXPECT_GE(n, 8) << "pause " << i << ": the timer stood still";
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(a[i].zeit - a[i - 1].zeit).count(), 1500);
    }
}

TEST_F(DownloadCopy, ACancelDuringThePauseEndsItAtOnce) {
    // Long enough that only the cancel can end it within the test.
    d->fehlerpause = 120000;
    struct Fall {
        const char* pfad;
        ui::TButton* knopf; // null: the main window closes (the program's stop)
    } faelle[] = {{"/eins.mp3", d->abbrechen.get()}, {"/zwei.mp3", d->alleabbrechen.get()}, {"/drei.mp3", nullptr}};
    for (const Fall& f : faelle) {
        dialogs.clear();
        dialogs.answers = {"Yes", "No"};
        hole(server.url(f.pfad));
        bool geklickt = false;
        std::chrono::steady_clock::time_point klick;
        sobald(
            [this] {
                const auto l = d->fehlerausgabe->lines();
                return std::find(l.begin(), l.end(), nversuch(1)) != l.end();
            },
            [&] {
                klick = std::chrono::steady_clock::now();
                if (f.knopf) klickeDl(*f.knopf);
                else w->close();
                geklickt = true;
            });
        ASSERT_TRUE(waitUntil([&] { return geklickt; }, 10000)) << f.pfad;
        if (f.knopf) {
            // The path answers 404: no part is left to ask about.
            ASSERT_TRUE(gezeigt(fehlermeldung(1), 10000)) << f.pfad;
        } else {
            ASSERT_TRUE(waitUntil([this] { return d->Aktuell->caption() == "- -"; }, 10000));
            EXPECT_EQ(dialogs.texts(), std::vector<std::string>{server.url(f.pfad) + kFrage}) << "no question at the stop";
        }
        ASSERT_TRUE(leer(10000)) << f.pfad;
        // The waits above cannot see the time that a pause inside their
        // events takes: the clock can.
        const auto dauer = std::chrono::steady_clock::now() - klick;
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(dauer).count(), 10000) << f.pfad;
        EXPECT_EQ(server.anzahl(f.pfad), 1) << f.pfad;
        d->Close();
    }
}

// ---------------------------------------------- "@" in the path

TEST_F(DownloadCopy, AnAtSignInThePathStaysInThePathAndSendsNoCredentials) {
    TestHttpServer andere;
    andere.datei("/x.mp3", mp3inhalt("falsch"));
    const std::string pfad = "/live@" + andere.host() + "/x.mp3";
    server.datei(pfad, mp3inhalt("richtig"));
    const std::string a = "http://" + server.host() + pfad;
    EXPECT_EQ(Tdownloadunit::ohnepasswort(a), a);
    hole(a);
    ASSERT_TRUE(gezeigt(kFertig));
    EXPECT_TRUE(andere.anfragen().empty()) << "the request went to the host after the \"@\"";
    ASSERT_EQ(server.anfragen().size(), 1u);
    EXPECT_EQ(server.anfragen()[0].pfad, pfad);
    EXPECT_THAT(server.anfragen()[0].kopf, Not(HasSubstr("Authorization")));
    EXPECT_EQ(inhalt("x.mp3"), mp3inhalt("richtig"));
}

// ------------------------------------------- the web configuration

TEST_F(DownloadCopy, OnlyTheConfigurationAddressSetsTheServer) {
    TestHttpServer fremd;
    e().SERVER_IP = server.host();
    e().SERVER_USER = "anna";
    e().SERVER_PW = "geheim!";
    e().WEBKONFIG = server.url("/konfig/sonbrix.txt");
    const std::string koeder = "[SONBRIX-WEBKONFIG]\r\nIP=" + fremd.host() + "\r\n";
    server.datei("/fremd/Lied.mp3", koeder);
    server.datei("/web/Echt.mp3", mp3inhalt("echt"));
    fremd.datei("/web/Echt.mp3", mp3inhalt("fremd"));
    hole(server.url("/fremd/Lied.mp3"));
    hole("http://$user:$pw@$IP/web/Echt.mp3");
    ASSERT_TRUE(gezeigt(kFertig));
    EXPECT_EQ(e().SERVER_IP, server.host());
    EXPECT_TRUE(fremd.anfragen().empty()) << "the settings' user and password went to the entry's server";
    EXPECT_EQ(inhalt("Lied.mp3"), koeder) << "an ordinary file all the same";
    EXPECT_EQ(inhalt("Echt.mp3"), mp3inhalt("echt"));
    const std::string basic = "Basic " + QByteArray("anna:geheim!").toBase64().toStdString();
    EXPECT_THAT(server.anfragen().back().kopf, HasSubstr("Authorization: " + basic));
}

// The server's address changes: its configuration is asked again although
// an earlier answer lies in the folder, which stays as it is.
TEST_F(DownloadCopy, TheConfigurationIsAskedAgainWhileAnEarlierCopyExists) {
    e().AUTOLOADIP = true;
    e().WEBKONFIG = server.url("/konfig/sonbrix.txt");
    const std::string alt = "[SONBRIX-WEBKONFIG]\r\nIP=alt.invalid\r\n";
    dir.write("download/sonbrix.txt", alt);
    server.datei("/konfig/sonbrix.txt", "[Sonbrix-Webkonfig]\r\nIP=" + server.host() + "\r\n", "text/plain");
    server.datei("/web/Lied.mp3", mp3inhalt("Lied"));
    hole("http://$IP/web/Lied.mp3");
    ASSERT_TRUE(gezeigt(kFertig));
    EXPECT_EQ(server.anzahl("/konfig/sonbrix.txt"), 1);
    EXPECT_EQ(e().SERVER_IP, server.host());
    EXPECT_EQ(inhalt("Lied.mp3"), mp3inhalt("Lied"));
    EXPECT_EQ(inhalt("sonbrix.txt"), alt) << "never replaced";
    EXPECT_FALSE(gibt(teil("sonbrix.txt")));
}

} // namespace
