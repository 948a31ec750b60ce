// The equal-size search and both sorts driven through the special-functions
// window: folders chosen in the chooser, start buttons clicked, dialogs read
// from the dialog handler's record, real files afterwards.
#include "spezial/spezial_fixture.h"

#include "mp3info/id3v1.h"
#include "platform/files.h"

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Drives the special-functions window end to end: each test picks folders in the chooser, turns
// the pager to a page, queues answers in the dialog handler and clicks a start button, then checks
// the recorded dialog texts, the found rows, the status log and the files on disk. The three
// constants are compared verbatim with dialog texts, so the padding inside kFertig matters.
// GleicheGroesseFenster covers the equal-size search on page 1, and SortierenFenster covers the
// sort by tag on page 2 and by name on page 3. Answers must be queued before the click that raises
// their dialogs, in the order the dialogs appear.
const std::string kFrage = "Achtung: Diese Funktion ben\xF6tigt sehr viel Zeit, wollen Sie jetzt beginnen ?";
const std::string kWarnung = "Es wird nicht empfohlen diese Funktion abzuschalten!";
const std::string kFertig = "          Fertig !             ";

// The status window's log as (file, message) pairs.
std::vector<std::pair<std::string, std::string>> statuslog() {
    std::vector<std::pair<std::string, std::string>> v;
    const std::vector<std::string> z = statusframe->log_memo->lines();
    // The memo holds three lines per entry: the file, then the message with one leading character
    // that substr(1) drops, then a third line that is skipped. The condition i + 1 < size keeps an
    // entry whose third line is absent but drops a lone trailing line, and an empty memo gives an
    // empty vector.
    for (size_t i = 0; i + 1 < z.size(); i += 3) v.emplace_back(z[i], z[i + 1].substr(1));
    return v;
}

} // namespace

class GleicheGroesseFenster : public Spezial {
protected:
    std::string inhalt(const std::string& rel, const std::string& daten) {
        // Parent folders are created first so nested relative paths can be written. The returned
        // Windows path under R is the form that funde() lists, so tests compare rows with it
        // directly.
        fs::create_directories(fs::path(baum.path(rel)).parent_path());
        baum.write(rel, daten);
        return R + "\\" + winRel(rel);
    }
    // Opens the window, reads the folders, sets the content test and starts.
    void suche(const std::vector<std::string>& ordner, bool inhaltstest = true) {
        imFenster([&] {
            for (const std::string& o : ordner) waehleOrdner(o);
            // Page 1 holds the equal-size search.
            s().Spezialfunktionenpager->setActivePageIndex(1);
            // Unticking the content test raises a warning first, so its OK replaces the queue and
            // stands before the Yes pushed below. With the test kept, Yes is appended to whatever
            // answers are still queued.
            if (!inhaltstest) {
                dialogs.answers = {"OK"};
                klicke(*s().inhaltpruefen);
            }
            // Yes answers the question about the long running time (kFrage) that the start button
            // raises.
            dialogs.answers.push_back("Yes");
            klicke(*s().dateigroessenvergleichen_start);
        });
    }
    // Builds one expected row of funde(): each file followed by its size twice. For example,
    // groesse 50000 gives {a, "50000", "50000", b, "50000", "50000"}.
    static std::vector<std::string> paar(const std::string& a, const std::string& b, size_t groesse) {
        const std::string g = std::to_string(groesse);
        return {a, g, g, b, g, g};
    }
};

TEST_F(GleicheGroesseFenster, KopienPaarenMitInhaltstestAlleGleichGrossenOhne) {
    // The copy named w has the same length as the others but one different byte in the middle, so
    // it pairs only when contents are not compared.
    const std::string daten(50000, 'k');
    std::string anders = daten;
    anders[25000] = 'w';
    const std::string x = inhalt("a/1X.mp3", daten), y = inhalt("a/2Y.mp3", daten), z = inhalt("a/3Z.mp3", daten),
                      w = inhalt("a/4W.mp3", anders);
    // A file of another size never pairs, in either mode.
    inhalt("a/5klein.mp3", "abc");
    suche({R + "\\a"});
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kFrage});
    // With the content test on, only x, y and z pair, and the rows follow file order.
    EXPECT_EQ(funde(), (std::vector<std::vector<std::string>>{paar(x, y, 50000), paar(x, z, 50000), paar(y, z, 50000)}));
    // The review has taken the first pair and waits at the second.
    EXPECT_EQ(pruefposition, 2);
    EXPECT_FALSE(s().Automatik->checked());
    EXPECT_FALSE(s().loeschlaufw->checked());
    // The sizes stand in column 1 of the working set.
    EXPECT_EQ(s().StringGrid2->cell(1, 4), "3");

    // The second run reuses the same files with the test off. The warning precedes the question
    // because unticking happens before the start click.
    dialogs.clear();
    suche({R + "\\a"}, false);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kWarnung, kFrage}));
    // Without content comparison, all four equally sized files pair: C(4,2) = 6 rows.
    EXPECT_EQ(funde(), (std::vector<std::vector<std::string>>{paar(x, y, 50000), paar(x, z, 50000), paar(x, w, 50000),
                                                              paar(y, z, 50000), paar(y, w, 50000), paar(z, w, 50000)}));
}

TEST_F(GleicheGroesseFenster, LeereDateienPaarenNurOhneInhaltstest) {
    const std::string a = inhalt("n/a.mp3", ""), b = inhalt("n/b.mp3", "");
    suche({R + "\\n"});
    // Two empty files give no row while contents are compared, and one row of size 0 without the
    // test.
    EXPECT_EQ(funde(), std::vector<std::vector<std::string>>{});
    suche({R + "\\n"}, false);
    EXPECT_EQ(funde(), std::vector<std::vector<std::string>>{paar(a, b, 0)});
}

TEST_F(GleicheGroesseFenster, UnlesbareDateiWirdGemeldetUndPaartNicht) {
    const std::string daten(4000, 'u');
    const std::string x = inhalt("u/1.mp3", daten), y = inhalt("u/2.mp3", daten), z = inhalt("u/3.mp3", daten);
    // Reading y is made to fail. The faults are cleared right after the search so the test's later
    // file access is unaffected.
    plat::failFileOperation(plat::FileOp::Read, 0, y);
    suche({R + "\\u"});
    plat::clearFileFaults();
    // y drops out, while x and z still pair.
    EXPECT_EQ(funde(), std::vector<std::vector<std::string>>{paar(x, z, 4000)});
    const auto log = statuslog();
    ASSERT_EQ(log.size(), 2u); // compared with 1 and with 3
    for (const auto& [datei, text] : log) {
        EXPECT_EQ(datei, y);
        // rfind with position 0 only matches at the start, so this checks that the message begins
        // with the prefix.
        EXPECT_EQ(text.rfind("Fehler beim Lesen der Datei:", 0), 0u) << text;
    }
    // The status window stays open to show the log.
    EXPECT_TRUE(statusframe->isVisible());
    statusframe->Close();
}

TEST_F(GleicheGroesseFenster, DateiDieSichNichtOeffnenLaesstEndetMitEAFehler) {
    inhalt("e/1.mp3", "1234");
    const std::string b = inhalt("e/2.mp3", "1234");
    // Opening b fails with EACCES, so the search ends in an input/output error dialog instead of a
    // result.
    plat::failFileOperation(plat::FileOp::Open, 0, b, EACCES);
    suche({R + "\\e"});
    plat::clearFileFaults();
    const std::vector<std::string> t = dialogs.texts();
    // The first dialog is the question and the second is the error, which is matched by its prefix
    // only.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].rfind("E/A-Fehler 5", 0), 0u) << t[1];
    EXPECT_EQ(funde(), std::vector<std::vector<std::string>>{});
}

TEST_F(GleicheGroesseFenster, DieselbeDateiZweimalGewaehltPaartNieMitSichSelbst) {
    const std::string x = inhalt("d/x.mp3", "gleich"), y = inhalt("d/y.mp3", "gleich");
    for (bool inhaltstest : {true, false}) {
        // The same folder chosen twice lists x, y, x' and y'. Of the six possible rows, the two
        // that join a file with its own second entry must be dropped, in both modes.
        suche({R + "\\d", R + "\\d"}, inhaltstest);
        const auto f = funde();
        EXPECT_EQ(f.size(), 4u) << inhaltstest; // x-y, x-y', y-x', x'-y'
        // Columns 0 and 3 hold the two file paths of a row, as laid out by paar.
        for (const auto& z : f) EXPECT_NE(z[0], z[3]) << inhaltstest;
    }
}

TEST_F(GleicheGroesseFenster, AbschaltenDesInhaltstestsWarntJedesMal) {
    imFenster([&] {
        s().Spezialfunktionenpager->setActivePageIndex(1);
        // Three clicks get only two OK answers. Unticking warns each time, but ticking it back
        // raises no dialog. The box starts ticked, so it ends unticked after the third click.
        dialogs.answers = {"OK", "OK"};
        klicke(*s().inhaltpruefen);
        klicke(*s().inhaltpruefen);
        klicke(*s().inhaltpruefen);
        EXPECT_FALSE(s().inhaltpruefen->checked());
        s().Close();
    });
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kWarnung, kWarnung}));
}

class SortierenFenster : public Spezial {
protected:
    std::string legeAn(const std::string& rel, const std::string& daten = "mp3") {
        fs::create_directories(fs::path(baum.path(rel)).parent_path());
        baum.write(rel, daten);
        return R + "\\" + winRel(rel);
    }
    void album(const std::string& rel, const std::string& name) {
        // 2000 filler bytes plus the path give each file its own content before the ID3v1 tag is
        // written onto it. The title carries the path as well.
        legeAn(rel, std::string(2000, 'a') + rel);
        TID3Tag t;
        t.album = name;
        t.title = "T " + rel;
        // A failed write stops only this helper through ASSERT, and the failure is reported with
        // the tag's error text.
        ASSERT_TRUE(t.writetag(R + "\\" + winRel(rel))) << t.error;
    }
    bool da(const std::string& rel) const { return fs::exists(baum.path(rel)); }
    // Opens the window, reads the folders (without subfolders), lets
    // `einstellen` set the page and starts the sort.
    void sortiere(const std::vector<std::string>& ordner, bool nachTag, const std::function<void()>& einstellen = {},
                  const std::vector<std::string>& antworten = {"Yes", "OK"}) {
        imFenster([&] {
            for (const std::string& o : ordner) waehleOrdner(o, false);
            // Page 2 sorts by tag, page 3 by name.
            s().Spezialfunktionenpager->setActivePageIndex(nachTag ? 2 : 3);
            if (einstellen) einstellen();
            // By default the question gets Yes and the finished dialog gets OK.
            dialogs.answers = {antworten.begin(), antworten.end()};
            klicke(nachTag ? *s().nachalbensortieren_start : *s().nachdateinamenvergleichen_start);
        });
    }
    void TearDown() override {
        // Injected faults are cleared even when a test fails before clearing them itself.
        plat::clearFileFaults();
        Spezial::TearDown();
    }
};

TEST_F(SortierenFenster, ZweiMitAlbumKommenInDenOrdnerEinzelneBleibt) {
    album("m/a.mp3", "Greatest Hits");
    album("m/b.mp3", "Greatest Hits");
    album("m/c.mp3", "Other Album");
    album("m/d.mp3", "ABC");
    album("m/e.mp3", "ABC");
    sortiere({R + "\\m"}, true);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kFertig}));
    EXPECT_TRUE(da("m/Greatest Hits/a.mp3"));
    EXPECT_TRUE(da("m/Greatest Hits/b.mp3"));
    EXPECT_TRUE(da("m/c.mp3"));
    // A single file with an album creates no folder.
    EXPECT_FALSE(da("m/Other Album"));
    // A key of three characters sorts nothing.
    EXPECT_TRUE(da("m/d.mp3") && da("m/e.mp3"));
    EXPECT_FALSE(da("m/ABC"));
    EXPECT_EQ(s().StringGrid2->rowCount(), 1); // the working set is freed
    // The window closes itself once the sort has finished.
    EXPECT_FALSE(s().isVisible());
}

// The chooser opened again after the sort shows the folders it made, in the
// folder where it stood, without leaving it and coming back.
TEST_F(SortierenFenster, DerOrdnerwahlDialogZeigtDanachDieNeuenOrdner) {
    album("m/a.mp3", "Greatest Hits");
    album("m/b.mp3", "Greatest Hits");
    sortiere({R + "\\m"}, true);
    ASSERT_TRUE(da("m/Greatest Hits/a.mp3"));
    std::vector<std::string> ordner, dateien;
    imFenster([&] {
        // drive::modal runs the chooser that the add button opens and inspects it while it is
        // modal. The chooser has to be closed inside so that modal returns true.
        EXPECT_TRUE(drive::modal(*verzeichniswahl, [this] { klicke(*s().hinzufuegen); }, [&] {
            EXPECT_EQ(verzeichniswahl->DirectoryListBox1->directory(), R + "\\m");
            ordner = verzeichniswahl->DirectoryListBox1->subfolders();
            dateien = verzeichniswahl->FileListBox1->names();
            verzeichniswahl->Close();
        }));
        s().Close();
    });
    EXPECT_EQ(ordner, std::vector<std::string>{"Greatest Hits"});
    // dateien.front() is only evaluated for the failure message, that is, when the list is not
    // empty.
    EXPECT_TRUE(dateien.empty()) << dateien.front();
}

// Every letter of the code page stays in the folder names; two different
// albums in a script the code page lacks (both read as question marks)
// never become one folder.
TEST_F(SortierenFenster, BuchstabenAllerSprachenBleibenGriechischeAlbenBleibenStehen) {
    album("m/a.mp3", "Caf\xE9 Cr\xE8me");
    album("m/b.mp3", "Caf\xE9 Cr\xE8me");
    album("m/c.mp3", "\xD1" "and\xFA \xD8re \xC5se \x9Cuvre \x8Akoda \xE7" "a");
    album("m/d.mp3", "\xD1" "and\xFA \xD8re \xC5se \x9Cuvre \x8Akoda \xE7" "a");
    // Files e and f get their albums from the external mid3v2 command instead of TID3Tag.
    for (const char* n : {"e.mp3", "f.mp3"}) mp3(std::string("m/") + n);
    for (const auto& [n, alb] : {std::pair<const char*, const char*>{"e.mp3", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"},
                                 {"f.mp3", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"}}) {
        // Both arguments are quoted for the shell, and a non-zero exit fails the test.
        const std::string cmd = std::string("mid3v2 -A ") + fx::quote(alb) + " " + fx::quote(baum.path(std::string("m/") + n));
        ASSERT_EQ(fx::run(cmd), 0) << cmd;
    }
    sortiere({R + "\\m"}, true);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kFertig}));
    EXPECT_TRUE(da("m/Caf\xC3\xA9 Cr\xC3\xA8me/a.mp3") && da("m/Caf\xC3\xA9 Cr\xC3\xA8me/b.mp3"));
    const std::string viele = "m/\xC3\x91" "and\xC3\xBA \xC3\x98re \xC3\x85se \xC5\x93uvre \xC5\xA0koda \xC3\xA7" "a";
    EXPECT_TRUE(da(viele + "/c.mp3") && da(viele + "/d.mp3"));
    EXPECT_TRUE(da("m/e.mp3") && da("m/f.mp3"));
    std::set<std::string> ordner;
    for (const auto& e : fs::directory_iterator(baum.path("m")))
        if (e.is_directory()) ordner.insert(e.path().filename().string());
    // Exactly two folders are created, one for each album shared by two files, while e and f stay
    // loose in m.
    EXPECT_EQ(ordner.size(), 2u);
    // No copy or read error was logged.
    EXPECT_TRUE(statuslog().empty());

    // By name: the group keeps its letters too.
    legeAn("n/Fran\xC3\xA7ois - \xC5\x92uvre.mp3", "o");
    legeAn("n/Fran\xC3\xA7ois - \xC3\x91" "and\xC3\xBA.mp3", "n");
    // The sort by name on n makes the part before the separator the folder name.
    sortiere({R + "\\n"}, false);
    EXPECT_EQ(baum.read("n/Fran\xC3\xA7ois/Fran\xC3\xA7ois - \xC5\x92uvre.mp3"), "o");
    EXPECT_EQ(baum.read("n/Fran\xC3\xA7ois/Fran\xC3\xA7ois - \xC3\x91" "and\xC3\xBA.mp3"), "n");
}

TEST_F(SortierenFenster, NamenGebenGruppenNachTrennzeichenUndMindestlaenge) {
    legeAn("n/Abba - Waterloo.mp3", "w");
    legeAn("n/Abba - SOS.mp3", "s");
    legeAn("n/U2 - One.mp3", "o");
    legeAn("n/U2 - Beautiful Day.mp3", "b");
    // An underscore also counts as a separator.
    legeAn("n/Queen_Bohemian.mp3", "q");
    legeAn("n/Queen_Innuendo.mp3", "i");
    sortiere({R + "\\n"}, false);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kFertig}));
    EXPECT_EQ(baum.read("n/Abba/Abba - Waterloo.mp3"), "w");
    EXPECT_EQ(baum.read("n/Abba/Abba - SOS.mp3"), "s");
    EXPECT_EQ(baum.read("n/Queen/Queen_Innuendo.mp3"), "i");
    // The two-character prefix is below the default minimum length, so these files stay and no U2
    // folder appears.
    EXPECT_TRUE(da("n/U2 - One.mp3") && da("n/U2 - Beautiful Day.mp3"));
    EXPECT_FALSE(da("n/U2"));

    // A minimum of 5 drops "Abba".
    legeAn("f/Abba - Waterloo.mp3");
    legeAn("f/Abba - SOS.mp3");
    // The minimum is typed into the page's edit before the start click.
    sortiere({R + "\\f"}, false, [this] { s().mindestanzzeichen->setText("5"); });
    EXPECT_TRUE(da("f/Abba - Waterloo.mp3") && da("f/Abba - SOS.mp3"));
}

TEST_F(SortierenFenster, FesterZielordnerSammeltUndWeistGleichenNamenAb) {
    legeAn("a/Waterloo.mp3", "aus a");
    legeAn("b/Waterloo.mp3", "aus b");
    legeAn("a/Abba - SOS.mp3", "sos");
    legeAn("b/Abba - Fernando.mp3", "fernando");
    // The target has to exist, otherwise the start is refused with a message.
    fs::create_directories(baum.path("T"));
    sortiere({R + "\\a", R + "\\b"}, false, [this] {
        // Clicking the source-folder box unticks it and enables the target edit.
        klicke(*s().usequell_check2);
        EXPECT_TRUE(s().zielverzeingabe_2->enabled());
        s().zielverzeingabe_2->setText(R + "\\T");
    });
    // "Waterloo.mp3" has no separator: the whole name makes the group, its
    // point kept.
    EXPECT_EQ(baum.read("T/Waterloo.mp3/Waterloo.mp3"), "aus a");
    // The second Waterloo.mp3 meets the file already copied to the same target, so it stays in b
    // and a copy error is logged.
    EXPECT_EQ(baum.read("b/Waterloo.mp3"), "aus b");
    EXPECT_EQ(baum.read("T/Abba/Abba - SOS.mp3"), "sos");
    EXPECT_EQ(baum.read("T/Abba/Abba - Fernando.mp3"), "fernando");
    const std::string von = R + "\\b\\Waterloo.mp3", nach = R + "\\T\\Waterloo.mp3\\Waterloo.mp3";
    EXPECT_EQ(statuslog(), (std::vector<std::pair<std::string, std::string>>{
                               {von + " -> " + nach, "Fehler beim Kopieren der Datei!"}}));
    // The target as typed, with its backslash appended.
    EXPECT_EQ(s().zielverzeingabe_2->text(), R + "\\T\\");
    statusframe->Close();
    // The box is ticked again before the test ends, which restores the window's default.
    s().usequell_check2->setChecked(true);
}

TEST_F(SortierenFenster, UnterordnerDesZielsUnterDenGewaehltenBleibtByteFuerByte) {
    legeAn("T/Abba/Abba - Waterloo.mp3", "waterloo");
    legeAn("T/Abba/Abba - SOS.mp3", "sos");
    legeAn("x/Abba - Fernando.mp3", "fernando");
    // The target's own Abba folder is chosen as a source. Its files must stay byte for byte while
    // Fernando joins them from x.
    sortiere({R + "\\T\\Abba", R + "\\x"}, false, [this] {
        s().usequell_check2->setChecked(false);
        s().zielverzeingabe_2->setText(R + "\\T");
    });
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kFertig}));
    EXPECT_EQ(baum.read("T/Abba/Abba - Waterloo.mp3"), "waterloo");
    EXPECT_EQ(baum.read("T/Abba/Abba - SOS.mp3"), "sos");
    EXPECT_EQ(baum.read("T/Abba/Abba - Fernando.mp3"), "fernando");
    // Fernando is moved, not copied, so nothing is left in x.
    EXPECT_FALSE(da("x/Abba - Fernando.mp3"));
    EXPECT_TRUE(statuslog().empty());
    s().usequell_check2->setChecked(true);
}

TEST_F(SortierenFenster, EingabefehlerMeldenUndLassenAllesStehen) {
    legeAn("n/Abba - Waterloo.mp3");
    legeAn("n/Abba - SOS.mp3");
    // Each case sets up one invalid input. The start must be refused with exactly that message,
    // the window must stay open and the files must stay where they are.
    struct Fall {
        const char* name;
        bool nachTag;
        std::function<void(Tspezialfunktionen&)> einstellen;
        std::string meldung;
    } faelle[] = {
        {"no separator", false,
         [](Tspezialfunktionen& f) {
             // All four separator edits are emptied.
             for (auto* e : {f.trennzeichen1.get(), f.trennzeichen2.get(), f.trennzeichen3.get(), f.trennzeichen4.get()})
                 e->setText("");
         },
         "Es muss mindestens ein Trennzeichen eingegeben werden!"},
        {"no minimum", false, [](Tspezialfunktionen& f) { f.mindestanzzeichen->setText("  "); },
         "Es muss die Mindestanzahl der Zeichen vor dem Trennzeichen angegeben werden !"},
        {"missing target by name", false,
         [this](Tspezialfunktionen& f) {
             f.usequell_check2->setChecked(false);
             f.zielverzeingabe_2->setText(R + "\\fehlt");
         },
         "Das von Ihnen angegebene Zielverzeichnis existiert nicht!"},
        {"missing target by tag", true,
         [this](Tspezialfunktionen& f) {
             f.usequell_check1->setChecked(false);
             f.zielverzeingabe_1->setText(R + "\\fehlt");
         },
         "Das von Ihnen angegebene Zielverzeichnis existiert nicht!"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        dialogs.clear();
        imFenster([&] {
            waehleOrdner(R + "\\n", false);
            s().Spezialfunktionenpager->setActivePageIndex(fall.nachTag ? 2 : 3);
            fall.einstellen(s());
            dialogs.answers = {"OK"};
            klicke(fall.nachTag ? *s().nachalbensortieren_start : *s().nachdateinamenvergleichen_start);
            EXPECT_TRUE(s().isVisible());
            s().Close();
        });
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{fall.meldung});
        EXPECT_TRUE(da("n/Abba - Waterloo.mp3") && da("n/Abba - SOS.mp3"));
        EXPECT_TRUE(fs::exists(dir.path("debug2.tmp")));
        // Both boxes are reset so the next case starts from the defaults.
        s().usequell_check1->setChecked(true);
        s().usequell_check2->setChecked(true);
    }
}

TEST_F(SortierenFenster, QuellordnerSchalterGrautDasZielfeld) {
    imFenster([&] {
        Tspezialfunktionen& f = s();
        // Pages 2 and 3 carry the two box-and-edit pairs, visited in that order.
        int seite = 2;
        for (auto [box, feld] : {std::pair{f.usequell_check1.get(), f.zielverzeingabe_1.get()},
                                 std::pair{f.usequell_check2.get(), f.zielverzeingabe_2.get()}}) {
            f.Spezialfunktionenpager->setActivePageIndex(seite++);
            // The box is ticked without the click rule. The click then unticks it and runs the
            // rule that enables the field, and the second click reverses it.
            box->setChecked(true);
            klicke(*box);
            EXPECT_TRUE(feld->enabled());
            EXPECT_EQ(feld->fillColor(), 0xFFFFFF);
            klicke(*box);
            EXPECT_FALSE(feld->enabled());
            EXPECT_EQ(feld->fillColor(), 0xC0C0C0);
        }
        f.Close();
    });
}

// An option file that switches the source-folder boxes runs their rules as a
// click does: the target edits open, and close again with the next file.
TEST_F(SortierenFenster, OptionsdateiSchaltetDieZielfelderUeberIhreRegeln) {
    Tspezialfunktionen& f = s();
    const auto lade = [&](const std::string& inhalt) {
        dir.write("Konfigs/ziel.smk", inhalt);
        imFenster([&] {
            // The open dialog is answered with the option file's path.
            dialogs.answers = {dir.win("Konfigs\\ziel.smk")};
            klicke(*f.Laden);
            f.Close();
        });
    };
    // The checks below map usequell2 to usequell_check2 and usequell1 to usequell_check1, so
    // Spezial2 feeds the name page and Spezial5 the tag page.
    lade("[Spezial2]\r\nzielverzeingabe2=" + R + "\\zwei\r\nusequell2=0\r\n[Spezial5]\r\nzielverzeingabe1=" + R +
         "\\eins\r\nusequell1=0\r\n");
    EXPECT_FALSE(f.usequell_check1->checked());
    EXPECT_FALSE(f.usequell_check2->checked());
    for (ui::TEdit* e : {f.zielverzeingabe_1.get(), f.zielverzeingabe_2.get()}) {
        EXPECT_TRUE(e->enabled());
        EXPECT_EQ(e->fillColor(), 0xFFFFFF);
    }
    EXPECT_EQ(f.zielverzeingabe_1->text(), R + "\\eins");
    EXPECT_EQ(f.zielverzeingabe_2->text(), R + "\\zwei");
    // The second file ticks both boxes again without giving targets, which must disable both
    // edits.
    lade("[Spezial2]\r\nusequell2=1\r\n[Spezial5]\r\nusequell1=1\r\n");
    for (ui::TEdit* e : {f.zielverzeingabe_1.get(), f.zielverzeingabe_2.get()}) {
        EXPECT_FALSE(e->enabled());
        EXPECT_EQ(e->fillColor(), 0xC0C0C0);
    }
}
