// Index creation through its window: the folders come from the directory
// chooser, the options are clicked, and the pair that lands in "\Playlists"
// is compared byte for byte and searched through the main window.
#include "indexcreate_fixture.h"

#include "app/index/indexfile.h"
#include "platform/files.h"

#include <QElapsedTimer>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string F(1, '\xA1');

// The record of a lame-made three-second MP3 of 128 kbit with the date and
// the rest as given.
std::string satz(const std::string& album, const std::string& wertung = "0", const std::string& gruppe = "",
                 const std::string& datum = "2003-05-17", const std::string& track = "-") {
    return album + F + "0:03" + F + "MPEG Version 1" + F + "Layer III" + F + "Joint stereo" + F + "44100 Hz" + F +
           "128 kbit" + F + " " + F + wertung + F + gruppe + F + datum + F + track + F;
}

} // namespace

TEST_F(IndexCreation, NamesFromTagsWithTheCompleteRecordAndSearchable) {
    const std::string a = mp3("a/v2.mp3");
    werkzeug("a/v2.mp3", "id3v2 -2 -t Song -a Band -A Platte -T 7/12 %f");
    bewerte(a, 4, "Rock");
    datiere("a/v2.mp3", "2003-05-17 12:00");
    const std::string b = mp3("b/nur titel.mp3");
    werkzeug("b/nur titel.mp3", "id3v2 -1 -t Solo -T 3 %f");
    datiere("b/nur titel.mp3", "2010-01-02 08:00");
    const std::string c = mp3("b/ohne tags.mp3");
    dialogs.answers = {"OK"};
    erstelle("Sammlung");

    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"MP3 Liste wurde erstellt!\n\r\n\r"
                                                        "Verwendete ID3v1Tags/Dateinamen: 2\n\r"
                                                        "Verwendete ID3v2Tags: 1"});
    EXPECT_EQ(dialogs.shown[0].kind, "Information");
    EXPECT_EQ(m3u("Sammlung"), "#EXTM3U\r\n"
                               "#EXTINF:3,Band - Song\r\n" + a + "\r\n"
                               "#EXTINF:3,Solo\r\n" + b + "\r\n"
                               "#EXTINF:3,ohne tags\r\n" + c + "\r\n");
    EXPECT_EQ(alb("Sammlung"), "#EXTALB\r\n" + satz("Platte", "4", "Rock", "2003-05-17", "7/12") + "\r\n" +
                                   satz("", "0", "", "2010-01-02", "3") + "\r\n" + satz("") + "\r\n");
    // Nothing is left beside the pair.
    EXPECT_EQ(playlistsOrdner(), (std::vector<std::string>{"Sammlung.ALB", "Sammlung.M3U"}));

    // The new index is the current one, the result lists are empty, and the
    // search finds its entries.
    EXPECT_EQ(w->mp3indexwahl->text(), playlist("Sammlung.M3U"));
    EXPECT_EQ(ergebnis(), std::vector<std::string>{});
    EXPECT_FALSE(statusframe->isVisible());
    EXPECT_EQ(sucheMitEnter("band"), std::vector<std::string>{"  1. Band - Song"});
    EXPECT_EQ(sucheMitEnter("ohne"), std::vector<std::string>{"  3. ohne tags"});
}

TEST_F(IndexCreation, WithoutTheCompleteRecordEveryLineIsTheAlbumAndZeroSeconds) {
    const std::string a = mp3("x.mp3");
    werkzeug("x.mp3", "id3v2 -2 -t Song -a Band -A Platte %f");
    const std::string b = mp3("y.mp3");
    werkzeug("y.mp3", "id3v2 -1 -a Nur -A Eins %f");
    dialogs.answers = {"OK", "OK"};
    erstelle("Klein", [this] { klickeIn(f(), *f().alles_eintragen); });
    ASSERT_EQ(dialogs.texts(),
              (std::vector<std::string>{"Sonbrix muss mit dieser Einstellung die MP3-Zusatzinformationen dyn. "
                                        "nachladen!\n\rDiese Einstellung wird nicht emfohle, au\xDF" "er Sie m\xFC"
                                        "ssen extrem Arbeitsspeicher/Festplattenspeicher sparen!",
                                        "MP3 Liste wurde erstellt!\n\r\n\rVerwendete ID3v1Tags/Dateinamen: 1\n\r"
                                        "Verwendete ID3v2Tags: 1"}));
    EXPECT_EQ(m3u("Klein"), "#EXTM3U\r\n#EXTINF:0,Band - Song\r\n" + a + "\r\n#EXTINF:0,Nur\r\n" + b + "\r\n");
    EXPECT_EQ(alb("Klein"), "#EXTALB\r\nPlatte\r\nEins\r\n");
}

TEST_F(IndexCreation, FileNamesWithTheCompleteRecordLeaveTheAlbumEmpty) {
    const std::string a = mp3("Interpret - Lied.mp3");
    werkzeug("Interpret - Lied.mp3", "id3v2 -2 -t Song -a Band -A Platte %f");
    datiere("Interpret - Lied.mp3", "2003-05-17 12:00");
    erstelle("Namen", [this] { klickeIn(f(), *f().use_datei_check); });
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"MP3 Liste wurde erstellt!\n\r\n\r"
                                                        "Verwendete ID3v1Tags/Dateinamen: 0\n\rVerwendete ID3v2Tags: 0"});
    EXPECT_EQ(m3u("Namen"), "#EXTM3U\r\n#EXTINF:3,Interpret - Lied\r\n" + a + "\r\n");
    EXPECT_EQ(alb("Namen"), "#EXTALB\r\n" + satz("") + "\r\n");
}

TEST_F(IndexCreation, AnExistingIndexIsReplacedOnlyAfterYesOrWithoutAskingForTheUpdate) {
    const std::string a = mp3("neu.mp3");
    schreibeIndex(dir, "Playlists/CD01", titel({"alt"}));
    const std::string altM3u = m3u("CD01");
    dialogs.answers = {"No"};
    erstelle("CD01");
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"MP3-Index CD01.M3U ist bereits vorhanden!\n\r\n\r"
                                                        "Wollen Sie diese \xFC" "berschreiben?"});
    EXPECT_EQ(dialogs.shown[0].kind, "Confirmation");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbYesNo);
    EXPECT_EQ(m3u("CD01"), altM3u);

    dialogs.clear();
    dialogs.answers = {"Yes", "OK"};
    erstelle("CD01");
    EXPECT_EQ(dialogs.texts().size(), 2u);
    EXPECT_EQ(m3u("CD01"), "#EXTM3U\r\n#EXTINF:3,neu\r\n" + a + "\r\n");

    // The automatic update asks nothing before it replaces the pair.
    schreibeIndex(dir, "Playlists/Autoload", titel({"alt"}));
    dialogs.clear();
    modal(f(), [this] { f().anzeigen(true); }, [&] {
        waehleOrdner(R);
        f().indexname->setText("Autoload");
        f().doerstellen(false);
    });
    EXPECT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(m3u("Autoload"), "#EXTM3U\r\n#EXTINF:3,neu\r\n" + a + "\r\n");
}

TEST_F(IndexCreation, ClosingTheStatusWindowAbortsAndKeepsTheOldIndexOfThatName) {
    for (int i = 0; i < 6; ++i) mp3("f" + std::to_string(i) + ".mp3");
    schreibeIndex(dir, "Playlists/Weg", titel({"alt"}));
    const std::string altM3u = m3u("Weg"), altAlb = alb("Weg");
    dialogs.answers = {"Yes"};
    bool geklickt = false;
    auto* t = new QTimer(w);
    t->setInterval(0);
    // Messages run on the first steps and then every 30 ms or so: the click
    // comes when the window shows the first count, long before the end.
    QObject::connect(t, &QTimer::timeout, [&] {
        if (!statusframe->isVisible() || statusframe->zahl2->caption() != "0") return;
        t->stop();
        geklickt = true;
        klickeIn(*statusframe, *statusframe->Abbruch);
    });
    t->start();
    erstelle("Weg");
    t->stop();
    delete t;
    EXPECT_TRUE(geklickt);
    // Only the overwrite question: the abort itself says nothing, and the
    // old pair is left as it was, with nothing beside it.
    EXPECT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(playlistsOrdner(), (std::vector<std::string>{"Weg.ALB", "Weg.M3U"}));
    EXPECT_EQ(m3u("Weg"), altM3u);
    EXPECT_EQ(alb("Weg"), altAlb);
    EXPECT_FALSE(statusframe->isVisible());
}

TEST_F(IndexCreation, AFileThatVanishedKeepsItsNameZeroSecondsAndAnEmptyRecord) {
    const std::string a = mp3("bleibt.mp3");
    const std::string b = mp3("geht.mp3");
    imFenster([&] {
        waehleOrdner(R);
        fs::remove(baum.path("geht.mp3"));
        f().indexname->setText("Luecke");
        klickeIn(f(), *f().erstellen);
    });
    EXPECT_EQ(m3u("Luecke"), "#EXTM3U\r\n#EXTINF:3,bleibt\r\n" + a + "\r\n#EXTINF:0,geht\r\n" + b + "\r\n");
    EXPECT_EQ(alb("Luecke"), "#EXTALB\r\n" + satz("") + "\r\n\r\n");
}

TEST_F(IndexCreation, TheBreadcrumbNamesTheFileAboutToBeReadWholeWheneverMessagesRun) {
    // Names of very different lengths, so that a shorter breadcrumb follows
    // a longer one.
    std::vector<std::string> dateien;
    for (int i = 0; i < 40; ++i)
        dateien.push_back(mp3(i % 2 ? "k" + std::to_string(i) + ".mp3"
                                    : "ein recht langer Ordnername/und ein langer Dateiname " + std::to_string(i) +
                                          ".mp3"));
    auto krume = [](const std::string& s) {
        return "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\nPlayliste generieren: " + s + "\r\n";
    };
    std::vector<std::string> gesehen;
    QTimer leser;
    leser.setInterval(0);
    QObject::connect(&leser, &QTimer::timeout, [&] {
        if (statusframe->isVisible()) gesehen.push_back(dir.read("Debug.TMP"));
    });
    leser.start();
    erstelle("Krume");
    leser.stop();
    ASSERT_FALSE(gesehen.empty());
    for (const std::string& g : gesehen) {
        const bool eine = g == krume("#EXTM3U") ||
                          std::any_of(dateien.begin(), dateien.end(), [&](const std::string& d) { return g == krume(d); });
        EXPECT_TRUE(eine) << g;
    }
    // The last one names the last file.
    const std::string liste = m3u("Krume");
    const size_t ende = liste.rfind("\r\n", liste.size() - 3);
    EXPECT_EQ(dir.read("Debug.TMP"), krume(liste.substr(ende + 2, liste.size() - ende - 4)));
}

TEST_F(IndexCreation, WithoutFoldersOrFilesNothingIsWritten) {
    // No folder: the warning, then the chooser opens.
    bool chooser = false;
    imFenster([&] {
        modal(*verzeichniswahl, [this] { klickeIn(f(), *f().erstellen); }, [&] { chooser = true; });
    });
    EXPECT_TRUE(chooser);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Es mu\xDF mindestens ein Laufwerk angegeben werden!"});
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");

    // A folder without MP3s: nothing replaces the old pair of that name.
    fs::create_directories(baum.path("leer"));
    schreibeIndex(dir, "Playlists/Leer", titel({"alt"}));
    const std::string altM3u = m3u("Leer");
    dialogs.clear();
    dialogs.answers = {"Yes", "OK"};
    erstelle("Leer");
    EXPECT_EQ(dialogs.texts().back(), "Keine Eintr\xE4ge in der Playliste");
    EXPECT_EQ(playlistsOrdner(), (std::vector<std::string>{"Leer.ALB", "Leer.M3U"}));
    EXPECT_EQ(m3u("Leer"), altM3u);
}

// A name that no file name can hold is named as such, as the walk names
// the files it passes over, not as a missing file; nothing is written.
TEST_F(IndexCreation, ANameNoFileCanBearSaysWhichCharacter) {
    mp3("a.mp3");
    dialogs.answers = {"OK"};
    erstelle("Mix: 1");
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"Die Datei " + playlist("Mix: 1.M3U") +
                                                        " konnte nicht geschrieben werden!\n\r"
                                                        "Ung\xFCltige Zeichen im Dateinamen: \":\""});
    EXPECT_EQ(dialogs.shown[0].kind, "Error");
    EXPECT_EQ(playlistsOrdner(), std::vector<std::string>{});
}

TEST_F(IndexCreation, EnterInTheNameStartsAndTheIndexListTakesTheNewestFirst) {
    mp3("a.mp3");
    for (int i = 1; i <= 5; ++i) w->mp3indexwahl->addItem("Z:\\alt\\L" + std::to_string(i) + ".M3U");
    w->mp3indexwahl->setItemIndex(2);
    imFenster([&] {
        // The name proposed is that of the current index.
        EXPECT_EQ(f().indexname->text(), "L3");
        EXPECT_EQ(f().Dateicountlabel->caption(), "=> 0 Datei(n) / 0 Verz. ");
        waehleOrdner(R);
        f().indexname->setText("Neu");
        f().indexname->setFocus();
        QTest::keyClick(f().windowHandle(), Qt::Key_Return);
    });
    EXPECT_EQ(w->mp3indexwahl->items(),
              (std::vector<std::string>{playlist("Neu.M3U"), "Z:\\alt\\L1.M3U", "Z:\\alt\\L2.M3U", "Z:\\alt\\L3.M3U",
                                        "Z:\\alt\\L4.M3U"}));
    EXPECT_EQ(w->mp3indexwahl->itemIndex(), 0);
    // An index already listed keeps its place.
    w->mp3indexwahl->setItemIndex(3);
    dialogs.answers = {"Yes", "OK"};
    erstelle("Neu");
    EXPECT_EQ(w->mp3indexwahl->count(), 5);
    EXPECT_EQ(w->mp3indexwahl->itemIndex(), 0);
}

TEST_F(IndexCreation, AWebIndexHoldsAddressesWithThePlaceholdersOfTheSettings) {
    const std::string a = mp3("web/a/Lied.mp3");
    imFenster([&] {
        waehleOrdner(R + "\\web\\a");
        f().indexname->setText("Web");
        // Choosing the web index explains and opens its settings.
        modal(*webconfig, [this] { klickeIn(f(), *f().web_mp3index); }, [&] {
            webconfig->webroot->setText(R + "\\web");
            webconfig->internetadresse->setText("http://server/musik");
            klickeIn(*webconfig, *webconfig->ok);
            EXPECT_FALSE(webconfig->isVisible());
        });
        dialogs.answers = {"Yes", "OK"};
        klickeIn(f(), *f().erstellen);
    });
    const std::vector<std::string> t = dialogs.texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], "Hiemit erstellen Sie eine Web-Playliste die es Ihnen erm\xF6glicht \xFC" "ber Webserver auf Ihre "
                    "MP3s zuzugreifen!\n\rBitte machen Sie zuerst alle ben\xF6tigten Einstellungen!");
    EXPECT_EQ(t[1], R + "\\web\\a\\\n\rwird konvertiert zu \n\rhttp://server/musik/a/\n\rSind diese Einstellungen korrekt?");
    EXPECT_EQ(m3u("Web"), "#EXTM3U\r\n#EXTINF:3,Lied\r\nhttp://$user:$pw@server/musik/a/Lied.mp3\r\n");
    EXPECT_EQ(webconfig->internetadresse->text(), "http://server/musik/");
}

TEST_F(IndexCreation, WebChecksKeepTheWindowAndNameTheFault) {
    mp3("anders/x.mp3");
    struct Fall {
        std::string root, adresse, user;
        bool eigene;
        std::string meldung;
    };
    const std::vector<Fall> faelle = {
        {"", "http://s/", "", false, "Es muss ein Root-Laufwerk f\xFCr den Webserver angegeben werden!"},
        {R + "\\web", " ", "", false, "Es muss eine Internetadresse f\xFCr den Webserver angegeben werden!"},
        {R + "\\web", "ftp://s", "", false, "Die Internetadresse f\xFCr den Webserver muss mit \"http://\" beginnen!"},
        {R + "\\web", "http://s", "", true, "Username und Passwort m\xFCssen je mindestens ein Zeichen haben!"},
    };
    for (const Fall& fall : faelle) {
        webconfig->webroot->setText(fall.root);
        webconfig->internetadresse->setText(fall.adresse);
        webconfig->username->setText(fall.user);
        webconfig->pwd->setText("");
        webconfig->inmp3indexspeichern->setChecked(fall.eigene);
        webconfig->konfigverwenden->setChecked(!fall.eigene);
        // The settings window's own check answers the same.
        dialogs.clear();
        modal(*webconfig, [] { webconfig->ShowModal(); }, [] { klickeIn(*webconfig, *webconfig->ok); });
        if (!fall.eigene) {
            EXPECT_EQ(dialogs.texts(), std::vector<std::string>{fall.meldung}) << fall.meldung;
        }
    }
    // A folder outside the web root.
    webconfig->webroot->setText(R + "\\web");
    webconfig->internetadresse->setText("http://s");
    webconfig->konfigverwenden->setChecked(true);
    dialogs.clear();
    imFenster([&] {
        waehleOrdner(R + "\\anders");
        modal(*webconfig, [this] { klickeIn(f(), *f().web_mp3index); },
              [] { klickeIn(*webconfig, *webconfig->ok); });
        klickeIn(f(), *f().erstellen);
    });
    EXPECT_EQ(dialogs.texts().back(), "\"" + TMainform::strupper1(R + "\\anders\\") + "\"\n\rliegt nicht unter dem "
              "Root-Laufwerk\n\r\"" + TMainform::strupper1(R + "\\web\\") + "\"");
    EXPECT_EQ(playlistsOrdner(), std::vector<std::string>{});
}

// A separator in a tag value would add a field to the record and shift
// every later one; the record keeps its twelve fields and the album loses
// the separator, also as an album-only line (which would else read as a
// complete record).
TEST_F(IndexCreation, AnAlbumHoldingTheSeparatorKeepsTheRecordsTwelveFields) {
    const std::string a = mp3("viva.mp3");
    TID3v2Tag t;
    t.readtag(a);
    t.TIT2 = "Lied";
    t.TALB = "\xA1Viva!";
    ASSERT_TRUE(t.writetag(a)) << t.error;
    datiere("viva.mp3", "2003-05-17 12:00");
    erstelle("Viva");
    const std::vector<std::string> zeilen = plat::splitLines(alb("Viva"));
    ASSERT_EQ(zeilen.size(), 2u);
    EXPECT_EQ(zeilen[1], satz("Viva!"));
    EXPECT_EQ(std::count(zeilen[1].begin(), zeilen[1].end(), '\xA1'), 12);
    EXPECT_EQ(mp3index::recordField(zeilen[1], 2), "0:03");

    dialogs.clear();
    dialogs.answers = {"OK", "Yes", "OK"};
    erstelle("Viva", [this] { klickeIn(f(), *f().alles_eintragen); });
    EXPECT_EQ(alb("Viva"), "#EXTALB\r\nViva!\r\n");
}

// A rewrite cut off between its renames left a ".ALB" copy that fits the
// new pair line for line; the next load must not put it over the records
// the creation has just written.
TEST_F(IndexCreation, AStaleRewriteCopyDoesNotOverwriteTheNewIndex) {
    const std::string a = mp3("neu.mp3");
    schreibeIndex(dir, "Playlists/CD01", titel({"alt"}));
    dir.write("Playlists/CD01.ALB.TMP", "#EXTALB\r\nveraltet\r\n");
    dialogs.answers = {"Yes", "OK"};
    erstelle("CD01");
    ASSERT_EQ(dialogs.texts().size(), 2u);
    const std::string neu = alb("CD01");
    EXPECT_EQ(neu, "#EXTALB\r\n" + satz("") + "\r\n");
    EXPECT_EQ(playlistsOrdner(), (std::vector<std::string>{"CD01.ALB", "CD01.M3U"}));

    // A copy older than the pair it would complete is no cut-off rewrite of
    // it: the load leaves the new records as they are.
    dir.write("Playlists/CD01.ALB.TMP", "#EXTALB\r\nveraltet\r\n");
    fs::last_write_time(dir.path("Playlists/CD01.ALB.TMP"),
                        fs::last_write_time(dir.path("Playlists/CD01.M3U")) - std::chrono::seconds(3));
    w->mp3indexwahl->setItemIndex(0);
    EXPECT_EQ(sucheMitEnter("neu"), std::vector<std::string>{"  1. neu"});
    EXPECT_EQ(alb("CD01"), neu);
}

// Re-creating an index with a kill -9 at any moment: afterwards the pair
// loads as the old index or as the new one, never as nothing or a mix.
TEST_F(IndexCreation, AKillAtAnyMomentLeavesTheOldIndexOrTheNewOne) {
    // 3,000 MP3s (links to one file, so the tree costs no space) and an
    // index of 500 other entries under the same name.
    ASSERT_FALSE(tonvorlage(3).empty());
    std::string liste;
    for (int i = 0; i < 3000; ++i) {
        const std::string rel = "d" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".mp3";
        fs::create_directories(fs::path(baum.path(rel)).parent_path());
        fs::create_hard_link(tonvorlage(3), baum.path(rel));
        liste += R + "\\" + winRel(rel) + "\r\n";
    }
    dir.write("liste.txt", liste);
    std::vector<Eintrag> alt;
    for (int i = 0; i < 500; ++i) alt.push_back({"alt " + std::to_string(i), "D:\\alt\\" + std::to_string(i) + ".mp3",
                                                 albzeile("Alt")});
    schreibeIndex(dir, "Playlists/Autoload", alt);
    const std::string altM3u = m3u("Autoload"), altAlb = alb("Autoload");

    auto starte = [&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::string exe = KILL_HELPER, p = dir.win(), n = "Autoload", l = dir.win("liste.txt");
            char* argv[] = {exe.data(), p.data(), n.data(), l.data(), nullptr};
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        return pid;
    };
    auto ende = [](pid_t pid) {
        int st = 0;
        ::waitpid(pid, &st, 0);
        return WIFSIGNALED(st) ? -WTERMSIG(st) : WEXITSTATUS(st);
    };

    // One whole run gives the new pair and its duration.
    QElapsedTimer uhr;
    uhr.start();
    ASSERT_EQ(ende(starte()), 0);
    const qint64 dauer = uhr.elapsed();
    const std::string neuM3u = m3u("Autoload"), neuAlb = alb("Autoload");
    ASSERT_EQ(std::count(neuAlb.begin(), neuAlb.end(), '\n'), 3001);

    std::mt19937 zufall(std::random_device{}());
    int alteGesehen = 0, neueGesehen = 0;
    for (int runde = 0; runde < 12; ++runde) {
        dir.write("Playlists/Autoload.M3U", altM3u);
        dir.write("Playlists/Autoload.ALB", altAlb);
        // Half the kills anywhere, half near the end, where the pair is
        // replaced.
        const double von = runde % 2 ? 0.0 : 0.85, bis = runde % 2 ? 1.0 : 1.1;
        const auto warte = static_cast<qint64>(std::uniform_real_distribution<double>(von, bis)(zufall) * dauer);
        const pid_t pid = starte();
        std::this_thread::sleep_for(std::chrono::milliseconds(warte));
        ::kill(pid, SIGKILL);
        ende(pid);

        std::string err;
        w->loescheliste();
        ASSERT_TRUE(w->Listehinzufuegen(playlist("Autoload.M3U"), err)) << "round " << runde << ": " << err;
        const std::string m = m3u("Autoload"), a = alb("Autoload");
        const bool istAlt = m == altM3u && a == altAlb, istNeu = m == neuM3u && a == neuAlb;
        ASSERT_TRUE(istAlt || istNeu) << "round " << runde << " after " << warte << " ms: a mix of "
                                      << std::count(m.begin(), m.end(), '\n') << " and "
                                      << std::count(a.begin(), a.end(), '\n') << " lines";
        EXPECT_EQ(w->backupgrid->rowCount(), istAlt ? 500 : 3000);
        ++(istAlt ? alteGesehen : neueGesehen);
    }
    RecordProperty("old", alteGesehen);
    RecordProperty("new", neueGesehen);
    EXPECT_GT(alteGesehen, 0) << "no kill came before the pair was replaced";
}

TEST(IndexCreationText, SecondsOfTheLengthText) {
    const std::vector<std::pair<std::string, int>> faelle = {
        {"3:07", 187}, {"??", 0}, {" 12:00 ", 720}, {"", 0}, {"1:x5", 65}, {":9", 9}};
    for (const auto& [text, sekunden] : faelle) EXPECT_EQ(indexerstellung::sekunden(text), sekunden) << text;
    EXPECT_EQ(indexerstellung::fuehrendezahl(" 7/12"), 7);
    EXPECT_EQ(indexerstellung::fuehrendezahl("0"), 0);
    EXPECT_EQ(indexerstellung::fuehrendezahl("A1"), 0);
}
