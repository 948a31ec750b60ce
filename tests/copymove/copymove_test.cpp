// Copying and moving MP3s of the result list: the pop-up menu entry, the
// copy window and its question, the files on disk afterwards, the index
// pair after a move with "MP3-Index anpassen", the failures that must lose
// nothing, the abort through the copy-status window, and Ctrl+K.
#include "copymove_fixture.h"

#include "links/downloadunit_unit.h"

#include <sys/stat.h>

namespace {

// F holds the field separator as a one-character string, so the expected album records below can
// be joined field by field exactly as the program writes them.
const std::string F(1, feldtrenner);

// Today's date in the form a rewritten album record holds: the current time is packed into a DOS
// date/time and converted back, so the expected record matches what a move writes on the same day.
std::string heute() { return plat::dosToYyyyMmDd(plat::dosDateTime(std::time(nullptr))); }

// Host modification time of a file, compared between source and copy to prove that each copy keeps
// the source's time stamp.
fs::file_time_type mtime(const std::string& host) { return fs::last_write_time(host); }

// ------------------------------------------------------------ the window

TEST_F(CopyMove, TheMenuEntryFollowsTheShownEntriesAndResetsTheCopyWindow) {
    const std::string a = mp3("a.mp3", kleinesmp3("A", "X", "Alb"));
    indexUndSuche({{"X - A", a, albzeile("Alb")}, {"X - B", quelle.win("b.mp3"), albzeile("Alb")}});
    // menuEintrag gives -1 when no caption matches, so the ASSERT stops the test before the
    // neighbour lookups at i-1 and i+1 read captions that do not exist.
    const int i = menuEintrag("MP3(s) kopieren/verschieben");
    ASSERT_GE(i, 0);
    EXPECT_EQ(w->PopupMenu1->caption(i + 1), "MP3 l\xF6schen");
    EXPECT_EQ(w->PopupMenu1->caption(i + 2), "Verzeichnis im Explorer \xF6" "ffnen");
    EXPECT_EQ(w->PopupMenu1->caption(i - 1), "Alle gezeigten zu Playliste hinzuf\xFCgen");

    // A previous use left "Verschieben" and "alle angezeigen MP3s" chosen.
    Dateicopy->Verschieben->setChecked(true);
    // Checking "Verschieben" switches the index option on and enables it, as the next two checks
    // confirm; opening the window from the menu must reset all of these choices.
    Dateicopy->alleangezeigten->setChecked(true);
    EXPECT_TRUE(Dateicopy->changeMP3Index->checked());
    EXPECT_TRUE(Dateicopy->changeMP3Index->enabled());

    // With row 1 current and nothing marked, the label must name the second entry, "2. X - B".
    w->Stringgrid1->setRow(1);
    std::string label, crumbs;
    bool kopierenGewaehlt = false, indexAus = false, nurAktuelles = false;
    // The copy window runs modally inside menue(), so these checks are queued with a zero timer
    // and run once it is shown; the results are copied into locals and asserted only after menue()
    // returns.
    QTimer::singleShot(0, [&] {
        TDateicopy& d = *Dateicopy;
        waitUntil([&] { return d.isVisible(); });
        label = d.Label1->caption();
        kopierenGewaehlt = d.Kopieren->checked() && !d.Verschieben->checked();
        indexAus = !d.changeMP3Index->checked() && !d.changeMP3Index->enabled();
        nurAktuelles = d.nuraktuelles->checked();
        // Read while the window is still open, so it holds the breadcrumb that the menu call wrote
        // before showing the window.
        crumbs = dir.read("Debug.TMP");
        // Each choice tells how many files it takes.
        w->Stringgrid1->setRow(0);
        w->Markieren1Click();
        klickeIn(*d.allemarkierten);
        const std::string markiert = d.Label1->caption();
        klickeIn(*d.alleangezeigten);
        label += "|" + markiert + "|" + d.Label1->caption();
        // indexAus is built up step by step: "Verschieben" must check and enable the index option,
        // and going back to "Kopieren" must uncheck and disable it again.
        klickeIn(*d.Verschieben);
        indexAus = indexAus && d.changeMP3Index->checked() && d.changeMP3Index->enabled();
        klickeIn(*d.Kopieren);
        indexAus = indexAus && !d.changeMP3Index->checked() && !d.changeMP3Index->enabled();
        // The window is closed instead of confirmed, so the status window must never appear.
        d.Close();
    });
    menue();
    EXPECT_EQ(label, "Datei:   2. X - B|Momentan sind 1 Dateien ausgew\xE4hlt.|Momentan sind 2 Dateien ausgew\xE4hlt.");
    EXPECT_TRUE(kopierenGewaehlt);
    EXPECT_TRUE(indexAus);
    EXPECT_TRUE(nurAktuelles);
    EXPECT_EQ(crumbs, "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\nMP3s kopieren/verschieben Men\xFC" "aufruf: \r\n");
    EXPECT_FALSE(Status->isVisible()) << "closing the window copies nothing";
}

// With no search result the entry shows only the guard message and never opens the copy window.
TEST_F(CopyMove, OnAnEmptyListTheEntryOnlyShowsTheResultGuard) {
    menue();
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Sie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s suchen!"});
    EXPECT_FALSE(Dateicopy->isVisible());
}

TEST_F(CopyMove, TheMenuStopsARunningReaderBeforeTheWindowOpens) {
    const std::string a = mp3("a.mp3", kleinesmp3("A", "X", "Alb"));
    indexUndSuche({{"X - A", a, albzeile("Alb")}});
    // A reader that runs until it is told to stop.
    delete getlengththread;
    getlengththread = new Getlength();
    getlengththread->Execute = [](Getlength& g) {
        while (!g.stopthread) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    getlengththread->Resume();
    // Waits until the thread has started or has already ended, so the menu really meets a running
    // reader.
    ASSERT_TRUE(waitUntil([] { return getlengththread->threadlaeuft.load() || getlengththread->threadbeendet.load(); }));
    bool gestoppt = false;
    QTimer::singleShot(0, [&] {
        // Evaluated from inside the open window: threadbeendet must already be set and
        // threadlaeuft cleared, which shows the stop completed before the window appeared.
        gestoppt = getlengththread->threadbeendet && !getlengththread->threadlaeuft;
        Dateicopy->Close();
    });
    menue();
    EXPECT_TRUE(gestoppt);
}

TEST_F(CopyMove, NeinCopiesNothing) {
    const std::string a = mp3("a.mp3", kleinesmp3("A", "X", "Alb"));
    indexUndSuche({{"X - A", a, albzeile("Alb")}});
    // The false argument answers the confirmation with no; fragetext keeps the question that was
    // shown.
    kopierfenster([&](TDateicopy& d) { zielordner(d, ziel.win()); }, false);
    menue();
    // The question puts the target folder between "|" marks; the copy form ends with " kopieren
    // ?", with a blank, unlike the move form below.
    EXPECT_EQ(fragetext, "Wollen sie die ausgew\xE4hlten Dateien wirklich nach|" + ziel.win() + "| kopieren ?");
    EXPECT_FALSE(Dateicopy->isVisible());
    EXPECT_FALSE(CopyFrage->isVisible());
    EXPECT_FALSE(Status->isVisible());
    EXPECT_TRUE(fs::is_empty(ziel.host));
}

TEST_F(CopyMove, VerzErstCreatesASubfolderAndNetzwerkMovesTheTree) {
    TDateicopy& d = *Dateicopy;
    zielordner(d, ziel.win());
    // The answer has blanks around it, yet the folder is created as "Neu", so the entered name is
    // trimmed.
    dialogs.answers = {"  Neu  "};
    d.Button1Click();
    EXPECT_TRUE(fs::is_directory(ziel.path("Neu")));
    EXPECT_NE(std::find(d.DirectoryListBox1->subfolders().begin(), d.DirectoryListBox1->subfolders().end(), "Neu"),
              d.DirectoryListBox1->subfolders().end());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Verzeichnis erstellen");
    EXPECT_EQ(dialogs.shown[0].text, "Bitte Namen eingeben:");
    EXPECT_EQ(dialogs.shown[0].value, "");

    // The folder exists already.
    dialogs.clear();
    // Creating the same name a second time fails and reports an error instead of reusing the
    // folder that is already there.
    dialogs.answers = {"Neu"};
    d.Button1Click();
    EXPECT_EQ(dialogs.texts().back(), "Fehler beim Anlegen des Verzeichnisses!");

    dialogs.clear();
    // netzwerkClick takes the answered path and moves both the directory list and its label there;
    // the input dialog proposes a UNC template as its default.
    dialogs.answers = {ziel.win("Neu")};
    d.netzwerkClick();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Netzwerkzugriff");
    EXPECT_EQ(dialogs.shown[0].text, "Bitte Netzwerkpfad eingeben:");
    EXPECT_EQ(dialogs.shown[0].value, "\\\\computername\\pfad");
    EXPECT_EQ(d.DirectoryListBox1->directory(), ziel.win("Neu"));
    EXPECT_EQ(d.Dirlabel->caption(), ziel.win("Neu"));
}

// ------------------------------------------------------------- copying

TEST_F(CopyMove, CopyingTheMarkedRowsKeepsContentAndTimeAndWritesTheExtensionInCapitals) {
    const std::string da = kleinesmp3("A", "X", "Alb"), dc = kleinesmp3("C", "X", "Alb", 20);
    // c ends in ".Mp3" to show that the target extension is written in capitals whatever case the
    // source has.
    const std::string a = mp3("a.mp3", da), b = mp3("b.mp3", kleinesmp3("B", "X", "Alb")), c = mp3("c.Mp3", dc);
    indexUndSuche({{"X - A", a, albzeile("Alb")}, {"X - B", b, albzeile("Alb")}, {"X - C", c, albzeile("Alb")}});
    const std::string m3uVorher = m3u(), albVorher = alb();
    // Rows 0 and 2 are marked; with "allemarkierten" only a and c are copied and b must not reach
    // the target.
    for (int r : {0, 2}) {
        w->Stringgrid1->setRow(r);
        w->Markieren1Click();
    }
    kopierfenster([&](TDateicopy& d) {
        zielordner(d, ziel.win());
        klickeIn(*d.allemarkierten);
    });
    menue();
    EXPECT_TRUE(Status->isVisible());
    // kopf() is the log's three-line head; each copied file adds its source path, followed by an
    // empty line and the end marker.
    std::vector<std::string> erwartet = kopf();
    erwartet.insert(erwartet.end(), {a, c, "", "*** Kopiervorgang beendet"});
    EXPECT_EQ(log(), erwartet);
    // The gauge spans all three shown rows, not only the two marked ones, and ends full.
    EXPECT_EQ(Status->Gauge1->maxValue(), 3);
    EXPECT_EQ(Status->Gauge1->progress(), 3);

    EXPECT_TRUE(ziel.read("a.MP3") == da);
    EXPECT_TRUE(ziel.read("c.MP3") == dc);
    EXPECT_FALSE(fs::exists(ziel.path("b.MP3")));
    // The copies carry over the modification time of their sources.
    EXPECT_EQ(mtime(ziel.path("a.MP3")), mtime(quelle.path("a.mp3")));
    EXPECT_EQ(mtime(ziel.path("c.MP3")), mtime(quelle.path("c.Mp3")));
    // A copy leaves the sources and the index as they were.
    EXPECT_TRUE(quelle.read("a.mp3") == da);
    EXPECT_EQ(m3u(), m3uVorher);
    EXPECT_EQ(alb(), albVorher);
    // The hidden list (StringGrid2) still holds the source path after a plain copy.
    EXPECT_EQ(w->StringGrid2->cell(0, 0), a);
}

TEST_F(CopyMove, ASecondCopyNeverOverwritesAndTheOwnFolderIsNoTarget) {
    const std::string da = kleinesmp3("A", "X", "Alb");
    const std::string a = mp3("a.mp3", da);
    indexUndSuche({{"X - A", a, albzeile("Alb")}});
    // A file already present under the target name makes the copy fail; its content stays as it
    // was, so nothing is overwritten.
    ziel.write("a.MP3", "schon da");
    kopierfenster([&](TDateicopy& d) { zielordner(d, ziel.win()); });
    menue();
    // Index 3 is the first line after the three-line head.
    EXPECT_EQ(log().at(3), "Fehler beim Kopieren der Datei: " + a);
    EXPECT_EQ(ziel.read("a.MP3"), "schon da");

    // Into its own folder: the name differs only in the case of ".mp3".
    kopierfenster([&](TDateicopy& d) {
        // Target and source folder are the same, and the target name "a.MP3" differs from "a.mp3"
        // only in case; this is reported as already in the target folder, even in move mode, and
        // the source is kept intact.
        zielordner(d, quelle.win());
        klickeIn(*d.Verschieben);
    });
    menue();
    EXPECT_EQ(log().at(3), "Datei befindet sich schon im Zielordner: " + a);
    EXPECT_TRUE(quelle.read("a.mp3") == da);
    EXPECT_EQ(log().back(), "*** Kopiervorgang beendet");
}

TEST_F(CopyMove, AllMarkedWithoutAMarkOnlyWritesTheFrame) {
    const std::string a = mp3("a.mp3", kleinesmp3("A", "X", "Alb"));
    indexUndSuche({{"X - A", a, albzeile("Alb")}});
    kopierfenster([&](TDateicopy& d) {
        zielordner(d, ziel.win());
        // "allemarkierten" with nothing marked copies no file; only the head, an empty line and
        // the end marker are logged.
        klickeIn(*d.allemarkierten);
    });
    menue();
    std::vector<std::string> erwartet = kopf();
    erwartet.insert(erwartet.end(), {"", "*** Kopiervorgang beendet"});
    EXPECT_EQ(log(), erwartet);
    EXPECT_TRUE(fs::is_empty(ziel.host));
}

// The target name: the file name less its last four characters, then ".MP3".
TEST_F(CopyMove, TheTargetNameDropsTheLastFourCharacters) {
    struct Fall {
        std::string quelle, ziel;
    };
    // Worked cases: "x.flacc" loses "lacc", leaving "x.f", which gives "x.f.MP3"; "Lied.WAV" gives
    // "Lied.MP3". Four characters are dropped whatever the real extension is.
    for (const Fall& f : {Fall{"song.mp3", "song.MP3"}, Fall{"x.flacc", "x.f.MP3"}, Fall{"Lied.WAV", "Lied.MP3"}}) {
        const std::string p = mp3(f.quelle, "daten " + f.quelle);
        // Each pass rebuilds the index and the search, so log().at(3) is that pass's only file
        // line.
        indexUndSuche({{"T", p, albzeile("Alb")}});
        kopierfenster([&](TDateicopy& d) { zielordner(d, ziel.win()); });
        menue();
        EXPECT_EQ(log().at(3), p) << f.quelle;
        EXPECT_EQ(ziel.read(f.ziel), "daten " + f.quelle) << f.quelle;
    }
}

TEST_F(CopyMove, AMissingSourceAndAReadOnlyTargetAreCopyFailures) {
    const std::string da = kleinesmp3("A", "X", "Alb");
    const std::string a = mp3("a.mp3", da);
    // weg is indexed but never created, so its copy fails as a missing source.
    const std::string weg = quelle.win("weg.mp3");
    indexUndSuche({{"X - A", a, albzeile("Alb")}, {"X - Weg", weg, albzeile("Alb")}});
    fs::create_directory(ziel.path("nur_lesen"));
    // The target folder is read and execute only; the copy runs inside the OhneRootrechte scope so
    // that this permission takes effect for the run.
    fs::permissions(ziel.path("nur_lesen"), fs::perms::owner_read | fs::perms::owner_exec);
    {
        OhneRootrechte ohne(OhneRootrechte::kSchreiben);
        kopierfenster([&](TDateicopy& d) {
            zielordner(d, ziel.win("nur_lesen"));
            // In move mode a file whose copy fails must keep its source.
            klickeIn(*d.Verschieben);
            klickeIn(*d.alleangezeigten);
        });
        menue();
    }
    std::vector<std::string> erwartet = kopf();
    // Both failures are logged in index order and still end with the normal end marker, not with
    // an abort.
    erwartet.insert(erwartet.end(), {"Fehler beim Kopieren der Datei: " + a, "Fehler beim Kopieren der Datei: " + weg,
                                     "", "*** Kopiervorgang beendet"});
    EXPECT_EQ(log(), erwartet);
    EXPECT_TRUE(quelle.read("a.mp3") == da) << "a move that cannot copy keeps its source";
    EXPECT_TRUE(fs::is_empty(ziel.path("nur_lesen")));
}

// ------------------------------------------------------------- moving

TEST_F(CopyMove, MovingWithIndexUpdateRewritesThePairAndTheHiddenList) {
    const std::string da = kleinesmp3("Titel A", "Artist", "Album A"), db = kleinesmp3("Titel B", "Artist", "Album B");
    const std::string a = mp3("a.mp3", da), b = mp3("b.mp3", db);
    const std::string andere = quelle.win("c.mp3");
    // The middle entry, c.mp3, is never created and stays unmarked, so its line must come through
    // the rewrite untouched.
    indexUndSuche({{"Artist - Titel A", a, albzeile("Album A")},
                   {"Artist - Titel C", andere, albzeile("Album C")},
                   {"Artist - Titel B", b, albzeile("Album B")}});
    const auto zeitA = mtime(quelle.path("a.mp3"));
    // The window callback is set up before the rows are marked; true confirms the question.
    kopierfenster([&](TDateicopy& d) {
        zielordner(d, ziel.win());
        klickeIn(*d.Verschieben);
        klickeIn(*d.allemarkierten);
    }, true);
    for (int r : {0, 2}) {
        w->Stringgrid1->setRow(r);
        w->Markieren1Click();
    }
    menue();
    // The move form of the question ends with "|verschieben ?", without the blank that the copy
    // form has.
    EXPECT_EQ(fragetext, "Wollen sie die ausgew\xE4hlten Dateien wirklich nach|" + ziel.win() + "|verschieben ?");
    std::vector<std::string> erwartet = kopf();
    erwartet.insert(erwartet.end(), {a, b, "", "*** Kopiervorgang beendet"});
    EXPECT_EQ(log(), erwartet);
    EXPECT_FALSE(fs::exists(quelle.path("a.mp3")));
    EXPECT_FALSE(fs::exists(quelle.path("b.mp3")));
    EXPECT_TRUE(ziel.read("a.MP3") == da);
    EXPECT_TRUE(ziel.read("b.MP3") == db);
    EXPECT_EQ(mtime(ziel.path("a.MP3")), zeitA);

    const std::string na = ziel.win("a.MP3"), nb = ziel.win("b.MP3");
    // The records describe the moved files as the tag editor reads them.
    auto satz = [&](const std::string& album) {
        return album + F + "0:00" + F + "MPEG Version 1" + F + "Layer III" + F + "Joint stereo" + F + "44100 Hz" + F +
               "128 kbit" + F + " " + F + "0" + F + "" + F + heute() + F + "-" + F;
    };
    // Moved entries get #EXTINF length 0 and their target path, while the unmoved entry keeps 225
    // and its old path.
    EXPECT_EQ(m3u(), "#EXTM3U\r\n#EXTINF:0,Artist - Titel A\r\n" + na + "\r\n#EXTINF:225,Artist - Titel C\r\n" +
                         andere + "\r\n#EXTINF:0,Artist - Titel B\r\n" + nb + "\r\n");
    EXPECT_EQ(alb(), "#EXTALB\r\n" + satz("Album A") + "\r\n" + albzeile("Album C") + "\r\n" + satz("Album B") + "\r\n");
    EXPECT_EQ(w->StringGrid2->cell(0, 0), na);
    EXPECT_EQ(w->StringGrid2->cell(0, 1), andere);
    EXPECT_EQ(w->StringGrid2->cell(0, 2), nb);
    // The rewrite drops the loaded index, so the next search has to read the pair from disk.
    EXPECT_TRUE(w->indexleer()) << "the loaded index is dropped";
    // The next search reads the rewritten pair.
    sucheMitEnter("*");
    // Searching for "*" returns all three entries, and the moved ones show their new paths.
    ASSERT_EQ(ergebnis().size(), 3u);
    EXPECT_EQ(w->StringGrid2->cell(0, 0), na);
    EXPECT_EQ(w->StringGrid2->cell(0, 2), nb);
}

TEST_F(CopyMove, AMoveWithoutIndexUpdateLeavesThePair) {
    const std::string da = kleinesmp3("A", "X", "Alb");
    const std::string a = mp3("a.mp3", da);
    indexUndSuche({{"X - A", a, albzeile("Alb")}});
    const std::string m3uVorher = m3u(), albVorher = alb();
    kopierfenster([&](TDateicopy& d) {
        zielordner(d, ziel.win());
        klickeIn(*d.Verschieben);
        // Clicking changeMP3Index unchecks the option that "Verschieben" turned on: the file
        // moves, but the pair and the hidden list keep the old path.
        klickeIn(*d.changeMP3Index);
    });
    menue();
    EXPECT_EQ(log().at(3), a);
    EXPECT_FALSE(fs::exists(quelle.path("a.mp3")));
    EXPECT_TRUE(ziel.read("a.MP3") == da);
    EXPECT_EQ(m3u(), m3uVorher);
    EXPECT_EQ(alb(), albVorher);
    EXPECT_EQ(w->StringGrid2->cell(0, 0), a);
}

// Two files whose names differ only in case, both in the index, in either
// order: the move rewrites the moved file's own entry, not its twin's.
class CopyMoveTwins : public CopyMove, public ::testing::WithParamInterface<bool> {};

TEST_P(CopyMoveTwins, AMoveWithIndexUpdateRewritesOnlyTheMovedFilesEntry) {
    // true puts the moved row first and false puts its twin first; r is the moved file's row in
    // either order.
    const bool zeileZuerst = GetParam();
    const std::string song = mp3("song.mp3", kleinesmp3("klein", "X", "Alb")),
                      SONG = mp3("SONG.mp3", kleinesmp3("GROSS", "X", "Alb"));
    // The twin has album "Zwilling", so its untouched record can be told apart from the moved
    // file's new record.
    const Eintrag zeile{"X - klein", song, albzeile("Alb")}, zwilling{"X - GROSS", SONG, albzeile("Zwilling")};
    indexUndSuche(zeileZuerst ? std::vector<Eintrag>{zeile, zwilling} : std::vector<Eintrag>{zwilling, zeile});
    const int r = zeileZuerst ? 0 : 1;
    ASSERT_EQ(w->StringGrid2->cell(0, r), song);
    w->Stringgrid1->setRow(r);
    kopierfenster([&](TDateicopy& d) {
        zielordner(d, ziel.win());
        klickeIn(*d.Verschieben);
    });
    menue();
    EXPECT_EQ(log().at(3), song);
    // The twin file stays in the source folder.
    EXPECT_TRUE(fs::exists(quelle.path("SONG.mp3")));
    const std::string neu = ziel.win("song.MP3");
    const std::string satz = "Alb" + F + "0:00" + F + "MPEG Version 1" + F + "Layer III" + F + "Joint stereo" + F +
                             "44100 Hz" + F + "128 kbit" + F + " " + F + "0" + F + "" + F + heute() + F + "-" + F;
    const std::string bewegt = "#EXTINF:0,X - klein\r\n" + neu + "\r\n";
    const std::string bleibt = "#EXTINF:225,X - GROSS\r\n" + SONG + "\r\n";
    EXPECT_EQ(m3u(), "#EXTM3U\r\n" + (zeileZuerst ? bewegt + bleibt : bleibt + bewegt));
    const std::string alt = albzeile("Zwilling") + "\r\n";
    EXPECT_EQ(alb(), "#EXTALB\r\n" + (zeileZuerst ? satz + "\r\n" + alt : alt + satz + "\r\n"));
    EXPECT_EQ(w->StringGrid2->cell(0, r), neu);
    EXPECT_EQ(w->StringGrid2->cell(0, 1 - r), SONG);
}

// Names the two instances "RowFirst" and "TwinFirst" instead of numeric suffixes.
INSTANTIATE_TEST_SUITE_P(Orders, CopyMoveTwins, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
    return std::string(i.param ? "RowFirst" : "TwinFirst");
});

TEST_F(CopyMove, AMoveWhoseSourceCannotBeDeletedKeepsBothFilesAndTheIndex) {
    const std::string da = kleinesmp3("A", "X", "Alb");
    fs::create_directory(quelle.path("fest"));
    const std::string a = mp3("fest/a.mp3", da);
    const std::string aWin = quelle.win("fest\\a.mp3");
    // The path that mp3 returns must equal the backslash form that quelle.win builds, so the index
    // holds exactly the path the program works with.
    ASSERT_EQ(a, aWin);
    indexUndSuche({{"X - A", aWin, albzeile("Alb")}});
    const std::string m3uVorher = m3u(), albVorher = alb();
    // The source folder becomes read and execute only after indexing: the copy into the target
    // succeeds, but deleting the source fails.
    fs::permissions(quelle.path("fest"), fs::perms::owner_read | fs::perms::owner_exec);
    {
        OhneRootrechte ohne(OhneRootrechte::kSchreiben);
        kopierfenster([&](TDateicopy& d) {
            zielordner(d, ziel.win());
            klickeIn(*d.Verschieben);
        });
        menue();
    }
    // The delete failure is logged, both files remain, and the index stays as it was, so nothing
    // is lost.
    EXPECT_EQ(log().at(3), "Fehler beim L\xF6schen der Datei: " + aWin);
    EXPECT_TRUE(quelle.read("fest/a.mp3") == da);
    EXPECT_TRUE(ziel.read("a.MP3") == da);
    EXPECT_EQ(m3u(), m3uVorher);
    EXPECT_EQ(alb(), albVorher);
    EXPECT_EQ(w->StringGrid2->cell(0, 0), aWin);
}

TEST_F(CopyMove, ClosingTheStatusWindowStopsAnAllRunAfterTheCurrentFile) {
    std::vector<Eintrag> e;
    for (const char* n : {"a", "b", "c", "d"})
        e.push_back({std::string("X - ") + n, mp3(std::string(n) + ".mp3", kleinesmp3(n, "X", "Alb")), albzeile("Alb")});
    indexUndSuche(e);
    kopierfenster(
        [&](TDateicopy& d) {
            zielordner(d, ziel.win());
            klickeIn(*d.alleangezeigten);
        },
        true, [] {
            // The user closes the window once the first file is logged.
            auto* t = new QTimer(Status);
            QObject::connect(t, &QTimer::timeout, [t] {
                if (Status->isVisible() && Status->Memo1->lines().size() >= 4) {
                    Status->Close();
                    t->stop();
                }
            });
            t->start(0);
        });
    menue();
    // The head, the files copied before the close, then the abort.
    const std::vector<std::string> l = log();
    // The log is the head (3), the files copied, an empty line and the abort marker; at least one
    // file is logged before the close and the run cannot reach all four, so it has 6 to 8 lines.
    ASSERT_GE(l.size(), 6u);
    ASSERT_LE(l.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 3), kopf());
    EXPECT_EQ(l[l.size() - 2], "");
    EXPECT_EQ(l.back(), "*** Kopiervorgang abgebrochen");
    // The head, the blank line and the marker make 5 lines; for example, a log of 7 lines means
    // two files, a and b.
    const size_t kopiert = l.size() - 5;
    for (size_t i = 0; i < e.size(); ++i) {
        const std::string name = std::string(1, static_cast<char>('a' + i)) + ".MP3";
        if (i < kopiert) {
            EXPECT_EQ(l[3 + i], e[i].pfad);
        }
        // Exactly the first kopiert targets exist; no file after the abort was copied.
        EXPECT_EQ(fs::exists(ziel.path(name)), i < kopiert) << name;
    }
}

TEST_F(CopyMove, AWebEntryIsCopiedFromItsLocalCopyOrSkippedWithoutALine) {
    // The download unit is created for this test only and deleted at its end.
    downloadunit = new Tdownloadunit();
    const std::string dw = kleinesmp3("W", "X", "Web");
    // w.mp3 has a local copy under download/, so its web entry is copied from there; n.mp3 has
    // none.
    dir.write("download/w.mp3", dw);
    indexUndSuche({{"X - W", "http://server/musik/w.mp3", albzeile("Web")},
                   {"X - N", "http://server/musik/n.mp3", albzeile("Web")}});
    // The entry without a local copy asks whether to download it: not now.
    dialogs.answers = {"No"};
    kopierfenster([&](TDateicopy& d) {
        zielordner(d, ziel.win());
        klickeIn(*d.alleangezeigten);
    });
    menue();
    std::vector<std::string> erwartet = kopf();
    // The log names the local copy's path, not the URL.
    erwartet.insert(erwartet.end(), {dir.win("download\\w.mp3"), "", "*** Kopiervorgang beendet"});
    EXPECT_EQ(log(), erwartet);
    EXPECT_TRUE(ziel.read("w.MP3") == dw);
    EXPECT_FALSE(fs::exists(ziel.path("n.MP3")));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Confirmation");
    delete downloadunit;
    downloadunit = nullptr;
}

// With the reader's information appended to the display text, the index
// still gets the entry's bare title.
class CopyMoveInfoImTitel : public CopyMove {
protected:
    // Instant search is off and the extra-information keys are set so that the reader appends its
    // information to the shown text instead of filling its own column.
    std::string iniZeilen() const override { return "SOFORTSUCHE=0\r\nZusatzinfosladen=1\r\nAlseigeneSpalte=0\r\n"; }
};

TEST_F(CopyMoveInfoImTitel, TheIndexUpdateTakesTheTitleWithoutTheAppendedInformation) {
    const std::string a = mp3("a.mp3", kleinesmp3("A", "X", "Alb"));
    aktuellerIndex("Liste", {{"X - A", a, albzeile("Alb")}});
    sucheMitEnter("*");
    // Waits for the reader to finish and for row 0 to grow beyond the bare "  1. X - A", so the
    // information really is appended before the move.
    ASSERT_TRUE(waitUntil([] { return getlengththread && getlengththread->threadbeendet.load(); }));
    ASSERT_TRUE(waitUntil([&] { return w->Stringgrid1->cell(0, 0).size() > std::string("  1. X - A").size(); }));
    kopierfenster([&](TDateicopy& d) {
        zielordner(d, ziel.win());
        klickeIn(*d.Verschieben);
    });
    menue();
    EXPECT_EQ(log().at(3), a);
    // The #EXTINF title is the bare "X - A", without the appended information.
    EXPECT_EQ(m3u(), "#EXTM3U\r\n#EXTINF:0,X - A\r\n" + ziel.win("a.MP3") + "\r\n");
}

TEST_F(CopyMoveInfoImTitel, ASecondMoveWithoutANewSearchTakesTheBareTitleToo) {
    const std::string x = mp3("x.mp3", kleinesmp3("x", "X", "Alb")), y = mp3("y.mp3", kleinesmp3("y", "Y", "Alb"));
    aktuellerIndex("Liste", {{"x", x, albzeile("Alb")}, {"y", y, albzeile("Alb")}});
    sucheMitEnter("*");
    ASSERT_TRUE(waitUntil([] { return getlengththread && getlengththread->threadbeendet.load(); }));
    ASSERT_TRUE(waitUntil([&] { return w->Stringgrid1->cell(0, 1).size() > std::string("  2. y").size(); }));
    auto verschiebe = [&](int r) {
        w->Stringgrid1->setRow(r);
        kopierfenster([&](TDateicopy& d) {
            zielordner(d, ziel.win());
            klickeIn(*d.Verschieben);
        });
        menue();
    };
    // The first move drops the loaded index; the second move then works from rows that still show
    // the appended information.
    verschiebe(0);
    ASSERT_EQ(log().at(3), x);
    EXPECT_TRUE(w->indexleer()) << "the first move dropped the loaded index";
    ASSERT_NE(w->Stringgrid1->cell(0, 1), "  2. y") << "the row still shows its information";
    verschiebe(1);
    ASSERT_EQ(log().at(3), y);
    EXPECT_EQ(m3u(), "#EXTM3U\r\n#EXTINF:0,x\r\n" + ziel.win("x.MP3") + "\r\n#EXTINF:0,y\r\n" + ziel.win("y.MP3") +
                         "\r\n");
    // The next search shows the title once.
    sucheMitEnter("*");
    ASSERT_EQ(ergebnis().size(), 2u);
    EXPECT_EQ(w->StringGrid2->cell(0, 1), ziel.win("y.MP3"));
    ASSERT_TRUE(waitUntil([] { return getlengththread && getlengththread->threadbeendet.load(); }));
    ASSERT_TRUE(waitUntil([&] { return w->Stringgrid1->cell(0, 1).size() > std::string("  2. y").size(); }));
    const std::string zeile = w->Stringgrid1->cell(0, 1);
    // The row starts with "  2. y (" and contains one "(", so the information is appended once and
    // not stacked onto a title that already carries it.
    EXPECT_EQ(zeile.rfind("  2. y (", 0), 0u) << zeile;
    EXPECT_EQ(std::count(zeile.begin(), zeile.end(), '('), 1) << zeile;
}

// ------------------------------------------------------------ Ctrl+K

class FastCopy : public CopyMove {
protected:
    // Fast copy is switched on with the test's target folder.
    std::string mehrIni() const override { return "FASTCOPY_aktiv=1\r\nFASTCOPY_Ziel=" + ziel.win() + "\r\n"; }
    // Sends Ctrl+K to the main window.
    void strgK() { QTest::keyClick(fenster, Qt::Key_K, Qt::ControlModifier); }
};

TEST_F(FastCopy, CtrlKCopiesTheCurrentMP3OnceAndThenReportsTheExistingTarget) {
    // Before any search, Ctrl+K only shows the guard message.
    strgK();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Schnellkopierfunktion:\n\rSie m\xFCssen zuerst \xFC"
                                                        "ber die Suchfunktion MP3s suchen bevor Sie diese kopieren "
                                                        "k\xF6nnen!"});
    dialogs.clear();
    const std::string da = kleinesmp3("A", "X", "Alb");
    const std::string a = mp3("a.mp3", da);
    indexUndSuche({{"X - A", a, albzeile("Alb")}});
    strgK();
    EXPECT_TRUE(dialogs.shown.empty());
    // Fast copy keeps the name as it is ("a.mp3", not ".MP3") and the time stamp, and no dialog
    // appears.
    EXPECT_TRUE(ziel.read("a.mp3") == da);
    EXPECT_EQ(mtime(ziel.path("a.mp3")), mtime(quelle.path("a.mp3")));
    EXPECT_FALSE(w->bittewarten->visible());
    // The second press finds the target already there: one warning is shown and the copy keeps its
    // content.
    strgK();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, "Fehler beim kopieren der Datei nach " + ziel.win("a.mp3"));
    EXPECT_TRUE(ziel.read("a.mp3") == da);
}

// A file name near the limit of 255 bytes is copied under its whole name,
// and nothing else is left in the target folder.
TEST_F(FastCopy, NamesUpToTheLimitAreCopied) {
    for (size_t bytes : {235u, 240u, 254u, 255u}) {
        SCOPED_TRACE(bytes);
        dialogs.clear();
        // The name is bytes-4 'k's plus ".mp3", so the whole name is exactly that many bytes, from
        // 235 up to 255.
        const std::string name = std::string(bytes - 4, 'k') + ".mp3";
        const std::string da = kleinesmp3("A", "X", "Alb");
        const std::string a = mp3(name, da);
        indexUndSuche({{"X - A", a, albzeile("Alb")}});
        strgK();
        // The streamed text is only evaluated when the check fails, that is, when a dialog was
        // shown.
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
        EXPECT_TRUE(ziel.read(name) == da);
        // Exactly one entry in the target folder: no temporary or partial file is left beside the
        // copy.
        EXPECT_EQ(std::distance(fs::directory_iterator(ziel.host), {}), 1) << "nothing beside the copy";
        // Removed so that the next size starts with an empty folder.
        fs::remove(ziel.path(name));
    }
}

TEST_F(FastCopy, AMissingFolderIsReportedAndASwitchedOffKeyDoesNothing) {
    const std::string a = mp3("a.mp3", kleinesmp3("A", "X", "Alb"));
    indexUndSuche({{"X - A", a, albzeile("Alb")}});
    // Settings changed at run time take effect: a missing target folder is reported by message.
    w->einstellungen.FASTCOPY_Ziel = ziel.win("fehlt");
    strgK();
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Schnellkopierfunktion:\n\rDas angegebene Zielverzeichnis existiert nicht!"});
    dialogs.clear();
    // With FASTCOPY_aktiv off, Ctrl+K shows nothing and copies nothing, even with a valid target.
    w->einstellungen.FASTCOPY_aktiv = false;
    w->einstellungen.FASTCOPY_Ziel = ziel.win();
    strgK();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(fs::is_empty(ziel.host));
}

} // namespace
