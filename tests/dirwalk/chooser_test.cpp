/*
 * Drives the folder chooser through keys and clicks and checks where a finished walk puts its
 * results. An environment variable maps drive letters to folders of a host tree, and buildList
 * turns that into the drive list. After ok or "alle", the found folders and files go into the
 * index-creation window's grids, or into the special-functions window's grids while
 * spezialverzeichniswahl is set, and seldirbackup records the choice. Other tests cover drives
 * that are not ready, unreadable folders and aborted walks through the breadcrumb, the dialogs and
 * the skipped list, and one checks the folder rows by rendering them to pixels.
 */
#include "dirwalk_fixture.h"

#include "ui/dialogs.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>

#include <algorithm>

// The tree under d holds r1.mp3 and cover.jpg at the root, a with two MP3s in different case and a
// subfolder sub, b with one MP3, and the empty folder leer.
class Chooser : public DirWalk {
protected:
    Tverzeichniswahl& w() { return *verzeichniswahl; }
    void SetUp() override {
        DirWalk::SetUp();
        datei("d/r1.mp3");
        datei("d/cover.jpg");
        datei("d/a/A1.MP3");
        datei("d/a/a2.Mp3");
        datei("d/a/sub/deep.mp3");
        datei("d/b/b1.mp3");
        ordner("d/leer");
    }
    void laufwerke(const std::string& zusatz = "") {
        // "D=<host>/d" maps drive D to the tree; zusatz adds further mappings after ";". buildList
        // rereads the variable, so the drive list shows them.
        setenv("SONBRIX_DRIVES", ("D=" + baum.host + "/d" + zusatz).c_str(), 1);
        w().DriveComboBox1->buildList();
    }
    std::string debugTmp() const { return dir.read("Debug.TMP"); }
    // The drive list's entry for a letter.
    int eintrag(char letter) {
        for (int i = 0; i < w().DriveComboBox1->count(); ++i)
            if (w().DriveComboBox1->item(i)[0] == letter) return i;
        return -1;
    }
    // Moves the drive list to `letter` with the arrow keys, as a user does.
    void waehleLaufwerk(char letter) {
        w().DriveComboBox1->setFocus();
        const int ziel = eintrag(letter);
        ASSERT_GE(ziel, 0);
        // Steps one key press at a time toward the target item; the cap of 30 presses ends the
        // loop if the list does not move.
        for (int n = 0; n < 30 && w().DriveComboBox1->itemIndex() != ziel; ++n)
            taste(w(), w().DriveComboBox1->itemIndex() > ziel ? Qt::Key_Up : Qt::Key_Down);
    }
};

TEST_F(Chooser, DriveFolderAndOkAppendTheWalkToIndexCreation) {
    laufwerke();
    imWahlfenster([&] {
        EXPECT_EQ(w().caption(), "Bitte Verzeichniss ausw\xE4hlen");
        EXPECT_TRUE(w().mitunterverz->checked());
        EXPECT_EQ(w().DriveComboBox1->item(eintrag('d')), "d: [" + baum.host + "/d]");
        waehleLaufwerk('d');
        EXPECT_EQ(w().DirectoryListBox1->directory(), "D:\\");
        EXPECT_EQ(w().Dirlabel1->caption(), "D:\\");
        // Only r1.mp3 is listed at the root; cover.jpg is left out.
        EXPECT_EQ(w().FileListBox1->names(), (std::vector<std::string>{"r1.mp3"}));
        ASSERT_TRUE(doppelklickeOrdner("a"));
        EXPECT_EQ(w().DirectoryListBox1->directory(), "D:\\a");
        EXPECT_EQ(w().FileListBox1->names(), (std::vector<std::string>{"A1.MP3", "a2.Mp3"}));
        klicke(w(), *w().ok);
    });
    EXPECT_FALSE(w().isVisible());
    // The chosen folder is listed with a trailing backslash and its subfolder without one; the
    // file grid starts with its "#EXTM3U" header row.
    EXPECT_EQ(spalte0(*mp3indexerstellen->StringGrid1), (std::vector<std::string>{"D:\\a\\", "D:\\a\\sub"}));
    EXPECT_EQ(spalte0(*mp3indexerstellen->StringGrid2),
              (std::vector<std::string>{"#EXTM3U", "D:\\a\\A1.MP3", "D:\\a\\a2.Mp3", "D:\\a\\sub\\deep.mp3"}));
    EXPECT_EQ(mp3indexerstellen->Dateicountlabel->caption(), "=> 3 Datei(n) / 2 Verz.");
    // With subfolders included the recorded choice gets a leading "!"; the next test records
    // "D:\\" without it.
    EXPECT_EQ(w().seldirbackup->items(), (std::vector<std::string>{"!D:\\a"}));
    EXPECT_NE(debugTmp().find("Dateien u. Unterverzeichnisse einlesen"), std::string::npos);
    // Closing empties the walk's own lists.
    EXPECT_EQ(spalte0(*subdirectory->dateien), (std::vector<std::string>{""}));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(w().isEnabled());
}

TEST_F(Chooser, WithoutSubfoldersAndTheSameFolderTwiceIsListedTwice) {
    laufwerke();
    imWahlfenster([&] {
        waehleLaufwerk('d');
        klicke(w(), *w().mitunterverz);
        EXPECT_FALSE(w().mitunterverz->checked());
        klicke(w(), *w().ok);
    });
    EXPECT_EQ(spalte0(*mp3indexerstellen->StringGrid1), (std::vector<std::string>{"D:\\"}));
    EXPECT_EQ(mp3indexerstellen->Dateicountlabel->caption(), "=> 1 Datei(n) / 1 Verz.");
    // Choosing the same folder again appends it again; nothing removes the duplicate, so both
    // counts become 2.
    imWahlfenster([&] { klicke(w(), *w().ok); });
    EXPECT_EQ(spalte0(*mp3indexerstellen->StringGrid1), (std::vector<std::string>{"D:\\", "D:\\"}));
    EXPECT_EQ(spalte0(*mp3indexerstellen->StringGrid2),
              (std::vector<std::string>{"#EXTM3U", "D:\\r1.mp3", "D:\\r1.mp3"}));
    EXPECT_EQ(mp3indexerstellen->Dateicountlabel->caption(), "=> 2 Datei(n) / 2 Verz.");
    EXPECT_EQ(w().seldirbackup->items(), (std::vector<std::string>{"D:\\", "D:\\"}));
}

TEST_F(Chooser, ForTheSpecialFunctionsTheListsGoThereAndTheFlagEndsWithTheClose) {
    laufwerke();
    spezialfunktionen->StringGrid1->setCell(0, 0, "C:\\alt\\");
    spezialfunktionen->StringGrid2->setCell(0, 0, "C:\\alt\\x.mp3");
    // With the flag set, the results are appended after the rows already in the special-functions
    // grids, and the close clears the flag.
    spezialverzeichniswahl = true;
    imWahlfenster([&] {
        waehleLaufwerk('d');
        klicke(w(), *w().ok);
    });
    EXPECT_FALSE(spezialverzeichniswahl);
    EXPECT_EQ(spalte0(*spezialfunktionen->StringGrid1),
              (std::vector<std::string>{"C:\\alt\\", "D:\\", "D:\\a", "D:\\b", "D:\\leer", "D:\\a\\sub"}));
    EXPECT_EQ(spalte0(*spezialfunktionen->StringGrid2),
              (std::vector<std::string>{"C:\\alt\\x.mp3", "D:\\r1.mp3", "D:\\a\\A1.MP3", "D:\\a\\a2.Mp3",
                                        "D:\\b\\b1.mp3", "D:\\a\\sub\\deep.mp3"}));
    EXPECT_EQ(spezialfunktionen->Dateicountlabel->caption(), "=> 6 Datei(n) / 6 Verz.");
    // The index-creation grids keep their empty state.
    EXPECT_EQ(spalte0(*mp3indexerstellen->StringGrid1), (std::vector<std::string>{""}));
    EXPECT_EQ(spalte0(*mp3indexerstellen->StringGrid2), (std::vector<std::string>{"#EXTM3U"}));
}

TEST_F(Chooser, AnEmptyFindCountsNoFileInsteadOfTheBlankRow) {
    laufwerke();
    spezialverzeichniswahl = true;
    imWahlfenster([&] {
        waehleLaufwerk('d');
        ASSERT_TRUE(doppelklickeOrdner("leer"));
        klicke(w(), *w().ok);
    });
    EXPECT_EQ(spalte0(*spezialfunktionen->StringGrid1), (std::vector<std::string>{"D:\\leer\\"}));
    // The file grid keeps one blank row, yet the count reports 0 files instead of counting that
    // row.
    EXPECT_EQ(spalte0(*spezialfunktionen->StringGrid2), (std::vector<std::string>{""}));
    EXPECT_EQ(spezialfunktionen->Dateicountlabel->caption(), "=> 0 Datei(n) / 1 Verz.");
}

TEST_F(Chooser, TheWalkWindowStaysUsableAboveTheModalChooserAndItsAbortKeepsWhatWasFound) {
    // Sixty extra folders make the walk long enough to be aborted partway.
    for (int i = 0; i < 60; ++i) datei("d/f" + std::to_string(100 + i) + "/lied.mp3");
    laufwerke();
    bool geklickt = false, gesperrt = false;
    imWahlfenster([&] {
        waehleLaufwerk('d');
        // The condition is polled during the walk: it notes whether the chooser is disabled and
        // requests the abort once more than ten files are listed; geklickt reports that the abort
        // happened.
        abbrechenWenn(
            [&] {
                gesperrt = !w().isEnabled();
                return subdirectory->dateien->rowCount() > 10;
            },
            geklickt);
        klicke(w(), *w().ok);
    });
    ASSERT_TRUE(geklickt);
    EXPECT_TRUE(gesperrt);
    EXPECT_TRUE(w().isEnabled());
    EXPECT_FALSE(subdirectory->isVisible());
    const std::vector<std::string> d = spalte0(*mp3indexerstellen->StringGrid2);
    ASSERT_GE(d.size(), 11u);
    // Aborting keeps what was found: more than ten rows, but fewer than the header plus the 5 tree
    // files plus 60.
    EXPECT_LT(d.size(), 1u + 5u + 60u);
    EXPECT_EQ(d[1], "D:\\r1.mp3");
    EXPECT_EQ(d[2], "D:\\a\\A1.MP3");
    EXPECT_EQ(spalte0(*mp3indexerstellen->StringGrid1)[0], "D:\\");
}

TEST_F(Chooser, AChosenDriveThatIsNotReadyKeepsTheListWhereItWas) {
    ordner("cd");
    laufwerke(";E=" + baum.host + "/cd");
    imWahlfenster([&] {
        waehleLaufwerk('d');
        // E's folder is removed, so E is not ready when it is chosen.
        std::filesystem::remove(baum.path("cd"));
        // E must sit directly below D, so that one Down key reaches it.
        ASSERT_EQ(eintrag('e'), w().DriveComboBox1->itemIndex() + 1);
        taste(w(), Qt::Key_Down);
        EXPECT_EQ(w().DirectoryListBox1->directory(), "D:\\");
        EXPECT_EQ(w().DriveComboBox1->drive(), 'D');
    });
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Error");
    // Choosing E shows an I/O error 21 while the list and the drive stay on D.
    EXPECT_EQ(dialogs.shown[0].text.rfind("E/A-Fehler 21 (", 0), 0u);
}

TEST_F(Chooser, EachDriveRemembersItsFolder) {
    laufwerke();
    imWahlfenster([&] {
        waehleLaufwerk('d');
        ASSERT_TRUE(doppelklickeOrdner("b"));
        waehleLaufwerk('z');
        EXPECT_EQ(w().DirectoryListBox1->drive(), 'Z');
        waehleLaufwerk('d');
        // Switching to Z and back brings D back to its last folder b, not to its root.
        EXPECT_EQ(w().DirectoryListBox1->directory(), "D:\\b");
    });
}

TEST_F(Chooser, NetworkPathInput) {
    ordner("nas/Alben");
    datei("nas/Alben/x.mp3");
    setenv("SONBRIX_DRIVES", ("\\\\nas\\mp3=" + baum.host + "/nas").c_str(), 1);
    imWahlfenster([&] {
        const std::string vorher = w().DirectoryListBox1->directory();
        dialogs.answers = {"x"};
        klicke(w(), *w().netzwerk);
        EXPECT_EQ(w().DirectoryListBox1->directory(), vorher); // one character: nothing happens
        klicke(w(), *w().netzwerk);                            // the default: no such computer
        EXPECT_EQ(w().DirectoryListBox1->directory(), vorher);
        // The case differs from both the mapping and the folder, yet the list shows the mapping's
        // case and the folder's real case "Alben".
        dialogs.answers = {"\\\\NAS\\mp3\\alben"};
        klicke(w(), *w().netzwerk);
        EXPECT_EQ(w().DirectoryListBox1->directory(), "\\\\nas\\mp3\\Alben");
        klicke(w(), *w().ok);
    });
    // The first click takes "x", the second has no answer left and so keeps the template, which
    // fails with error 53, and the third takes the path: three input dialogs with one error
    // between them.
    ASSERT_EQ(dialogs.shown.size(), 4u);
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(dialogs.shown[i].kind, "Input");
        EXPECT_EQ(dialogs.shown[i].title, "Netzwerkzugriff");
        EXPECT_EQ(dialogs.shown[i].text, "Bitte Netzwerkpfad eingeben:");
        EXPECT_EQ(dialogs.shown[i].value, "\\\\computername\\pfad");
    }
    EXPECT_EQ(dialogs.shown[2].kind, "Error");
    EXPECT_EQ(dialogs.shown[2].text.rfind("E/A-Fehler 53", 0), 0u);
    EXPECT_EQ(spalte0(*mp3indexerstellen->StringGrid2),
              (std::vector<std::string>{"#EXTM3U", "\\\\nas\\mp3\\Alben\\x.mp3"}));
    // Subfolders are on by default, so the network choice is recorded with "!".
    EXPECT_EQ(w().seldirbackup->items(), (std::vector<std::string>{"!\\\\nas\\mp3\\Alben"}));
}

TEST_F(Chooser, AllDrivesFromTheSpecialFunctionsSkipsFloppiesAndEmptyDrivesAndWarnsOfTheRest) {
    datei("floppy/a.mp3");
    ordner("cd");
    ordner("zu");
    datei("zu/z.mp3");
    // A and B map to a floppy folder and must be skipped, E's folder is removed during the run,
    // and F is unreadable, which is the one drive that warns.
    setenv("SONBRIX_DRIVES", ("A=" + baum.host + "/floppy;B=" + baum.host + "/floppy;D=" + baum.host +
                              "/d;E=" + baum.host + "/cd;F=" + baum.host + "/zu")
                                 .c_str(),
           1);
    ::chmod(baum.path("zu").c_str(), 0);
    bool geklickt = false;
    spezialverzeichniswahl = true;
    {
        OhneRootrechte ohne(OhneRootrechte::kLesen);
        imWahlfenster([&] {
            EXPECT_EQ(w().DriveComboBox1->count(), 6);
            std::filesystem::remove(baum.path("cd")); // the CD is taken out
            // The host root is a drive too: stop its walk at the first folder.
            abbrechenWenn([] { return subdirectory->aktuellesverzeichnis->caption().rfind("Z:", 0) == 0; }, geklickt);
            // "alle" walks every drive in the list.
            klicke(w(), *w().alle);
        });
    }
    ::chmod(baum.path("zu").c_str(), 0755);
    ASSERT_TRUE(geklickt);
    EXPECT_FALSE(spezialverzeichniswahl);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, "Fehler beim Zugriff auf Laufwerk F:\\!\n\r=>  E/A-Fehler 5 (Keine Berechtigung) ");
    // Only D and Z are recorded, each with "!".
    EXPECT_EQ(w().seldirbackup->items(), (std::vector<std::string>{"!D:\\", "!Z:\\"}));

    const std::vector<std::string> ordnerliste = spalte0(*spezialfunktionen->StringGrid1);
    ASSERT_GE(ordnerliste.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(ordnerliste.begin(), ordnerliste.begin() + 6),
              (std::vector<std::string>{"D:\\", "D:\\a", "D:\\b", "D:\\leer", "D:\\a\\sub", "Z:\\"}));
    for (const std::string& o : ordnerliste) {
        EXPECT_NE(o.substr(0, 2), "A:");
        EXPECT_NE(o.substr(0, 2), "B:");
        EXPECT_NE(o, "Z:\\proc");
    }
    const std::vector<std::string> d = spalte0(*spezialfunktionen->StringGrid2);
    ASSERT_GE(d.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(d.begin(), d.begin() + 5),
              (std::vector<std::string>{"D:\\r1.mp3", "D:\\a\\A1.MP3", "D:\\a\\a2.Mp3", "D:\\b\\b1.mp3",
                                        "D:\\a\\sub\\deep.mp3"}));
    EXPECT_NE(debugTmp().find("Dateien u. Unterverzeichnisse einlesen"), std::string::npos);
    EXPECT_FALSE(w().isVisible());
}

// Records what the crash breadcrumb held when each dialog showed.
class DialogeMitBrotkrume : public ui::ScriptedDialogs {
public:
    // krume supplies the current breadcrumb; each message records it, then lets the scripted
    // answers decide.
    std::function<std::string()> krume;
    std::vector<std::string> krumen;
    int message(const ui::DialogRequest& r) override {
        krumen.push_back(krume());
        return ScriptedDialogs::message(r);
    }
};

TEST_F(Chooser, AllDrivesPassesOverFoldersTheUserMayNotReadButAsksForOtherErrors) {
    datei("d/zu/x.mp3");
    datei("d/zz/\xE6\x97\xA5\xE6\x9C\xAC/innen.mp3"); // a name without a Windows form: another error
    laufwerke();
    DialogeMitBrotkrume antworten;
    antworten.krume = [this] { return debugTmp(); };
    // Three "No" answers are ready; the folder questions ask whether to abort now, and No goes on.
    antworten.answers = {"No", "No", "No"};
    ui::ScopedDialogHandler handler(&antworten);
    const std::string frage = "\"\n\rH\xE4ufigste Fehlerursache sind ung\xFCltige Zeichen im Verzeichnisnamen! "
                              "Benennen Sie das Verzeichnis um!\n\rWollen Sie jetzt Abbrechen?";
    ::chmod(baum.path("d/zu").c_str(), 0);
    // Lesbar restores the folder's permissions at scope end, even when an ASSERT returns early.
    struct Lesbar {
        std::string pfad;
        ~Lesbar() { ::chmod(pfad.c_str(), 0755); }
    } lesbar{baum.path("d/zu")};
    {
        OhneRootrechte ohne(OhneRootrechte::kLesen);
        // Confirms that the missing read permission really applies in this run.
        ASSERT_TRUE(ohne.wirkt());
        bool geklickt = false;
        imWahlfenster([&] {
            abbrechenWenn(
                [&] {
                    // The breadcrumb is sampled at each poll, because the note about the
                    // unreadable folder only holds it during the walk.
                    antworten.krumen.push_back(debugTmp());
                    return subdirectory->aktuellesverzeichnis->caption().rfind("Z:", 0) == 0;
                },
                geklickt);
            klicke(w(), *w().alle);
        });
        ASSERT_TRUE(geklickt);

        // Nothing asks: the unreadable folder is named in the breadcrumb,
        // the folder without a Windows name is passed over and kept for
        // the creation's messages.
        EXPECT_TRUE(antworten.shown.empty()) << ::testing::PrintToString(antworten.texts());
        EXPECT_NE(std::find(antworten.krumen.begin(), antworten.krumen.end(),
                            "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\n"
                            "Verzeichnis ohne Leserecht \xFC" "bergangen: D:\\zu\\\r\n"),
                  antworten.krumen.end());
        antworten.krumen.clear();
        EXPECT_EQ(std::count(mp3indexerstellen->uebergangen.begin(), mp3indexerstellen->uebergangen.end(),
                             "D:\\zz\\??\\"),
                  1);
        const std::vector<std::string> ordnerliste = spalte0(*mp3indexerstellen->StringGrid1);
        // The unreadable folder is still listed among the folders, but its file is not.
        EXPECT_NE(std::find(ordnerliste.begin(), ordnerliste.end(), "D:\\zu"), ordnerliste.end());
        const std::vector<std::string> d = spalte0(*mp3indexerstellen->StringGrid2);
        EXPECT_EQ(std::count(d.begin(), d.end(), "D:\\zu\\x.mp3"), 0);
        EXPECT_EQ(std::count(d.begin(), d.end(), "D:\\b\\b1.mp3"), 1);
        // The "all" walk clears the skip flag afterwards, so a later walk of a chosen folder asks
        // again.
        EXPECT_FALSE(subdirectory->ohneLeserechtUebergehen);

        // A chosen folder keeps the question for it.
        imWahlfenster([&] {
            waehleLaufwerk('d');
            klicke(w(), *w().ok);
        });
    }
    ASSERT_EQ(antworten.shown.size(), 1u) << ::testing::PrintToString(antworten.texts());
    // The one question comes from the walk of the chosen D and names D:\zu.
    EXPECT_EQ(antworten.shown[0].text, "Fehler beim Einlesen von: \"D:\\zu\\" + frage);
}

TEST_F(Chooser, AChosenFolderThatIsGoneListsNothingAndTheCountShowsTheListsAsTheyWere) {
    laufwerke();
    mp3indexerstellen->StringGrid1->setCell(0, 0, "C:\\alt\\");
    // Existing rows in the index-creation grids; the vanished folder adds nothing, so the count
    // shows only these old rows, 1 file and 1 folder.
    mp3indexerstellen->StringGrid2->setRowCount(2);
    mp3indexerstellen->StringGrid2->setCell(0, 1, "C:\\alt\\x.mp3");
    imWahlfenster([&] {
        waehleLaufwerk('d');
        ASSERT_TRUE(doppelklickeOrdner("b"));
        std::filesystem::remove_all(baum.path("d/b"));
        klicke(w(), *w().ok);
    });
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(spalte0(*mp3indexerstellen->StringGrid1), (std::vector<std::string>{"C:\\alt\\"}));
    EXPECT_EQ(spalte0(*mp3indexerstellen->StringGrid2), (std::vector<std::string>{"#EXTM3U", "C:\\alt\\x.mp3"}));
    EXPECT_EQ(mp3indexerstellen->Dateicountlabel->caption(), "=> 1 Datei(n) / 1 Verz.");
    // The choice is still recorded even though it listed nothing.
    EXPECT_EQ(w().seldirbackup->items(), (std::vector<std::string>{"!D:\\b"}));
}

// Capital umlauts keep their dots in the folder list: the rows are as high
// as the font's glyphs reach, so "\xC4rzte" does not draw as "Arzte".
TEST_F(Chooser, FolderRowsShowTheDotsOfCapitalUmlauts) {
    // Each pair of names differs only by the dotted capital, so the rendered rows can be compared
    // pixel by pixel.
    ordner("d/Arzte");
    ordner("d/\xC3\x84rzte"); // "Ärzte" as the host names it (UTF-8)
    ordner("d/Ostr\xC3\xB6m");
    ordner("d/\xC3\x96str\xC3\xB6m");
    laufwerke();
    const QString ordnerBilder = QStringLiteral(SONBRIX_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(ordnerBilder));
    imWahlfenster([&] {
        waehleLaufwerk('d');
        QCoreApplication::processEvents();
        auto* list = static_cast<QListWidget*>(w().DirectoryListBox1->widget());
        // The list's viewport is grabbed as RGB32, so the row crops below compare in one pixel
        // format.
        const QImage bild = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Crops the row with the given name out of the grab; a missing row fails the test and
        // yields a null image.
        auto zeile = [&](const std::string& name) -> QImage {
            for (int i = 0; i < w().DirectoryListBox1->count(); ++i)
                if (w().DirectoryListBox1->item(i) == name) return bild.copy(list->visualItemRect(list->item(i)));
            ADD_FAILURE() << "no row " << name;
            return {};
        };
        // Without the dots a row with the umlaut draws exactly as the one without.
        for (const auto& [ohne, mit] : {std::pair<std::string, std::string>{"Arzte", "\xC4rzte"},
                                        {"Ostr\xF6m", "\xD6str\xF6m"}}) {
            const QImage a = zeile(ohne), b = zeile(mit);
            ASSERT_FALSE(a.isNull());
            ASSERT_EQ(a.size(), b.size());
            // The first letter's cell: the dots are the only difference there.
            const int breite = QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("  O"));
            EXPECT_NE(a.copy(0, 0, breite + 6, a.height()), b.copy(0, 0, breite + 6, b.height()))
                << ohne << " and " << mit << " draw alike: the dots are cut off";
        }
        // Every row holds the glyphs' full height.
        const QFontMetrics fm(list->font());
        // Bounding box of dotted capitals and letters with descenders; the first row must be at
        // least as tall as that.
        const QRect tinte = fm.boundingRect(QString::fromLatin1("\xC4\xD6\xDCgjpqy"));
        EXPECT_GE(list->visualItemRect(list->item(0)).height(), tinte.height());
        // Saves the whole chooser as a screenshot, then closes it to end the window.
        w().grab().save(ordnerBilder + "/verzeichniswahl.png", "PNG");
        w().Close();
    });
}
