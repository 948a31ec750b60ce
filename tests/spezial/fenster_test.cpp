// The special-functions window: its pages, the reset on opening, folders
// added through the directory chooser, and the frame of the start buttons.
#include "spezial_fixture.h"

#include "mp3info/getlength.h"
#include "platform/files.h"

#include <QDir>
#include <QFontMetrics>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;

TEST_F(Spezial, SixPagesInOrder) {
    TSpezialPager& p = *s().Spezialfunktionenpager;
    ASSERT_EQ(p.pageCount(), 6);
    const std::vector<std::string> titel = {"Doppelte finden", "Dateigr\xF6\xDF" "en vergleichen",
                                            "MP3s sortieren (ID3-Tags)", "MP3s sortieren (Dateinamen)",
                                            "ID3 Nachtragen", "Dateinamen Nachtragen"};
    const std::vector<QWidget*> seiten = {s().doppelte_suchen, s().gleiche_Dateigroessen, s().sortieren_ID3,
                                          s().sortieren_Dateiname, s().Eintragen_id3, s().TabSheet1};
    // Page i is checked against the same index in both lists, so caption and widget must agree in
    // position.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p.pageCaption(i), titel[static_cast<size_t>(i)]);
        EXPECT_EQ(p.page(i), seiten[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(s().caption(), "Sonbrix's Spezialfunktionen");
    // Each start button sits on its own page.
    EXPECT_EQ(s().doppeltefinden_start->widget()->parentWidget(), s().doppelte_suchen);
    EXPECT_EQ(s().dateinamennachtragen_start->widget()->parentWidget(), s().TabSheet1);
}

// All six tabs stand in one row inside the window as it opens, each whole,
// and a click on each chooses its page: no scroll arrows are needed.
TEST_F(Spezial, AllSixTabsFitInOneRowAtTheWindowsSize) {
    TSpezialPager& p = *s().Spezialfunktionenpager;
    // The pager holds a Qt tab widget, and its tab bar is found among the pager widget's children.
    auto* bar = p.widget()->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // Screenshots go under the build directory; the folder is created before the window opens.
    const QString ordner = QStringLiteral(SONBRIX_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(ordner));
    imFenster([&] {
        const QRect fenster = s().rect();
        const QRect pager = p.widget()->geometry();
        EXPECT_TRUE(fenster.contains(pager)) << "the page control lies inside the window";
        // Qt's tab bar uses tool buttons as scroll arrows and shows them only when the tabs
        // overflow. None being visible means all tabs fit.
        for (QToolButton* pfeil : bar->findChildren<QToolButton*>()) EXPECT_FALSE(pfeil->isVisible());
        // The bar's own font is measured, since the tab texts are drawn with it.
        const QFontMetrics fm(bar->font());
        for (int i = 0; i < p.pageCount(); ++i) {
            const QRect r = bar->tabRect(i);
            const QString text = bar->tabText(i);
            // In the bar's visible width, on the first tab's row, room for its text.
            EXPECT_LE(r.right(), bar->width() - 1) << text.toStdString();
            // Every tab sharing tab 0's top means the tabs form one row.
            EXPECT_EQ(r.top(), bar->tabRect(0).top()) << text.toStdString();
            // The tab is at least as wide as its caption's advance, so its text is not cut.
            EXPECT_GE(r.width(), fm.horizontalAdvance(text)) << text.toStdString();
            // The click goes through the window's handle at the tab's centre, mapped from bar to
            // window coordinates, so it takes the normal mouse path.
            QTest::mouseClick(s().windowHandle(), Qt::LeftButton, Qt::NoModifier, bar->mapTo(&s(), r.center()));
            // The pending events are processed so the click has been handled before the active
            // page is read.
            QCoreApplication::processEvents();
            EXPECT_EQ(p.activePageIndex(), i) << text.toStdString();
        }
        // save returns false if the PNG could not be written.
        EXPECT_TRUE(s().grab().toImage().save(ordner + "/spezialfunktionen.png", "PNG"));
        // The window is closed so imFenster can return.
        s().Close();
    });
}

TEST_F(Spezial, OpeningResetsTheWindowAndEmptiesTheMainResults) {
    // Loads an index named Sammlung into the main window and searches it, so the main window has
    // results and a loaded index before the special window opens.
    aktuellerIndex("Sammlung", titel({"Abba - Waterloo", "Queen - Bohemian"}));
    ASSERT_EQ(sucheMitEnter("abba").size(), 1u);
    ASSERT_FALSE(w->indexleer());

    // Values that the reset sets back, and some it keeps.
    Tspezialfunktionen& f = s();
    // The values from here to the option dialog are set away from their defaults so that the
    // checks in the window show which ones the opening puts back.
    f.Spezialfunktionenpager->setActivePageIndex(4);
    f.StringGrid1->setCell(0, 0, "C:\\alt\\");
    f.StringGrid2->setCell(0, 0, "C:\\alt\\x.mp3");
    f.StringGrid3->setRowCount(2);
    f.StringGrid3->setCell(0, 0, "C:\\alt\\fund.mp3");
    f.Automatik->setChecked(true);
    f.loeschlaufwerke->add("D:\\weg\\");
    f.trennzeichen1->setText("#");
    f.mindestanzzeichen->setText("7");
    f.wahl1->setItemIndex(3);
    f.wahl3->setItemIndex(2);
    f.n_pretext->setText("vor");
    f.nur_dateinamensrep->setChecked(true);
    f.ID3_sort->setItemIndex(5);
    // Unchecking inhaltpruefen raises a warning, and the "OK" queued here answers it.
    dialogs.answers = {"OK"};
    f.inhaltpruefen->setChecked(false);
    f.geladenekonfig->setCaption("alt.smk");
    f.usequell_check1->setChecked(false);
    f.ueberschreiben->setChecked(true);
    Zusatzoptionen->prozein->setText("80");
    verzeichniswahl->seldirbackup->addItem("!C:\\alt\\");
    // Dialogs from the setup are dropped, so the final check sees only those raised by the
    // opening.
    dialogs.clear();

    // lief proves the checks inside the window actually ran.
    bool lief = false;
    imFenster([&] {
        lief = true;
        EXPECT_EQ(f.Dateicountlabel->caption(), "=> 0 Datei(n)");
        EXPECT_EQ(f.Spezialfunktionenpager->activePageIndex(), 0);
        EXPECT_EQ(f.StringGrid1->rowCount(), 1);
        EXPECT_EQ(f.StringGrid1->cell(0, 0), "");
        EXPECT_EQ(f.StringGrid2->cell(0, 0), "");
        EXPECT_EQ(f.Label7->caption(), "0 Datei(n)");
        EXPECT_TRUE(f.loeschlaufwerke->lines().empty());
        EXPECT_FALSE(f.Automatik->checked());
        EXPECT_FALSE(f.loeschlaufw->checked());
        EXPECT_FALSE(f.loeschlaufw->enabled());
        EXPECT_FALSE(f.verz_hinzufuegen->enabled());
        EXPECT_FALSE(f.memo_clear->enabled());
        EXPECT_FALSE(f.loeschlaufwerke->enabled());
        // Disabled controls here carry fill 0xC0C0C0 and enabled ones 0xFFFFFF, as the matching
        // pairs of checks throughout this test show.
        EXPECT_EQ(f.loeschlaufwerke->fillColor(), 0xC0C0C0);
        EXPECT_FALSE(f.label_lp->enabled());
        for (ui::TEdit* e : {f.zielverzeingabe_1.get(), f.zielverzeingabe_2.get()}) {
            EXPECT_FALSE(e->enabled());
            EXPECT_EQ(e->fillColor(), 0xC0C0C0);
            EXPECT_EQ(e->text(), "");
        }
        EXPECT_EQ(f.geladenekonfig->caption(), "- -");
        EXPECT_EQ(f.trennzeichen1->text(), "-");
        EXPECT_EQ(f.trennzeichen2->text(), "_");
        EXPECT_EQ(f.trennzeichen3->text(), "");
        EXPECT_EQ(f.mindestanzzeichen->text(), "3");
        // Defaults after opening: wahl1 and wahl2 at index 1 and the later lists at 0. This is the
        // same layout that makes only Separator1 enabled.
        EXPECT_EQ(f.wahl1->itemIndex(), 1);
        EXPECT_EQ(f.wahl2->itemIndex(), 1);
        EXPECT_EQ(f.wahl3->itemIndex(), 0);
        EXPECT_EQ(f.wahl4->itemIndex(), 0);
        EXPECT_EQ(f.wahlsonst->itemIndex(), 0);
        EXPECT_EQ(f.Separator1->text(), "-");
        EXPECT_TRUE(f.Separator1->enabled());
        EXPECT_EQ(f.Separator1->fillColor(), 0xFFFFFF);
        EXPECT_FALSE(f.separator2->enabled());
        EXPECT_EQ(f.separator3->fillColor(), 0xC0C0C0);
        EXPECT_EQ(f.n_wahl1->itemIndex(), 1);
        EXPECT_EQ(f.n_wahl3->itemIndex(), 0);
        EXPECT_EQ(f.n_pretext->text(), "");
        EXPECT_EQ(f.n_separator1->text(), "-");
        EXPECT_FALSE(f.n_separator2->enabled());
        EXPECT_TRUE(f.auch_wenn_nicht_alle->checked());
        EXPECT_FALSE(f.nur_dateinamensrep->checked());
        EXPECT_EQ(f.nur_dateinamensrep_zeichen->text(), "~");
        EXPECT_EQ(f.ID3_sort->itemIndex(), 0);
        EXPECT_TRUE(f.inhaltpruefen->checked());
        // Not reset: the last findings, the source-folder options, the tag
        // option and the option dialogs.
        EXPECT_EQ(f.StringGrid3->cell(0, 0), "C:\\alt\\fund.mp3");
        EXPECT_FALSE(f.usequell_check1->checked());
        EXPECT_TRUE(f.ueberschreiben->checked());
        EXPECT_EQ(Zusatzoptionen->prozein->text(), "80");
        // The item added to seldirbackup is gone after the opening.
        EXPECT_EQ(verzeichniswahl->seldirbackup->count(), 0);
    });
    EXPECT_TRUE(lief);
    // The main window's results and its loaded index are gone; the next
    // search loads the index again and finds the entry.
    EXPECT_EQ(ergebnis(), std::vector<std::string>{});
    EXPECT_TRUE(w->indexleer());
    EXPECT_TRUE(w->Eingabesplash->visible());
    // None of this raises a dialog.
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    // The next search loads the index again and finds the Abba entry.
    EXPECT_EQ(sucheMitEnter("abba").size(), 1u);
    EXPECT_FALSE(w->indexleer());
}

TEST_F(Spezial, FoldersFromTheChooserAreCountedAndADoubleClickAddsMore) {
    mp3("eins/a.mp3");
    mp3("eins/b.mp3");
    mp3("zwei/c.mp3");
    fs::create_directories(baum.path("drei"));
    mp3("drei/d.mp3");
    imFenster([&] {
        waehleOrdner(R + "\\eins");
        waehleOrdner(R + "\\zwei");
        // Two files in eins plus one in zwei make 3 files in 2 folders.
        EXPECT_EQ(s().Dateicountlabel->caption(), "=> 3 Datei(n) / 2 Verz.");
        // A double-click on the folder list opens the chooser as well.
        EXPECT_TRUE(drive::modal(*verzeichniswahl,
                                 [this] {
                                     // The double-click lands near the top-left of the folder
                                     // grid's viewport.
                                     QWidget* vp = s().StringGrid1->view()->viewport();
                                     QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
                                 },
                                 [&] {
                                     // While the chooser is modal, drei is picked and confirmed.
                                     verzeichniswahl->DirectoryListBox1->setDirectory(R + "\\drei");
                                     klicke(*verzeichniswahl->ok);
                                 }));
        // drei's single file raises the count to 4 files in 3 folders.
        EXPECT_EQ(s().Dateicountlabel->caption(), "=> 4 Datei(n) / 3 Verz.");
    });
    // StringGrid2 lists files in the order the folders were added, so a.mp3 is row 0 and drei's
    // d.mp3 is row 3.
    EXPECT_EQ(s().StringGrid2->cell(0, 0), R + "\\eins\\a.mp3");
    EXPECT_EQ(s().StringGrid2->cell(0, 3), R + "\\drei\\d.mp3");
}

TEST_F(Spezial, AStartWithoutAFolderIsRefusedAfterTheSnapshot) {
    // Old content in debug2.tmp shows whether the start rewrote it.
    dir.write("debug2.tmp", "alt");
    // Every tool refuses the same way; the snapshot comes first.
    imFenster([&] {
        dialogs.answers = {"OK"};
        klicke(*s().doppeltefinden_start);
        EXPECT_TRUE(s().isVisible());
    });
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Es mu\xDF mindestens ein zu bearbeitendes Laufwerk angegeben werden!"});
    // The refusal is shown as an Information dialog.
    EXPECT_EQ(dialogs.shown[0].kind, "Information");
    const std::string snap = dir.read("debug2.tmp");
    // The rewritten snapshot starts with the [Spezial1] section, with automatik=0 as its first key
    // and CRLF line ends.
    EXPECT_EQ(snap.rfind("[Spezial1]\r\nautomatik=0\r\n", 0), 0u) << snap;
}

TEST_F(Spezial, NoAtTheConfirmationChangesNothing) {
    mp3("eins/a.mp3");
    imFenster([&] {
        waehleOrdner(R + "\\eins");
        dialogs.answers = {"No"};
        klicke(*s().doppeltefinden_start);
        EXPECT_TRUE(s().isVisible());
    });
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Achtung: Diese Funktion ben\xF6tigt sehr viel Zeit, wollen "
                                                        "Sie jetzt beginnen ?"});
    // Column 1 of the working set holds names. It stays empty, so no reading of tags took place.
    EXPECT_EQ(s().StringGrid2->cell(1, 0), "");
}

TEST_F(Spezial, ClosingTheStatusWindowAbortsAndEmptiesTheLists) {
    for (int i = 0; i < 3; ++i) mp3("eins/t" + std::to_string(i) + ".mp3");
    // The folder is chosen through the window, and durchlauf then runs with the window closed
    // again.
    imFenster([&] { waehleOrdner(R + "\\eins"); });
    int gesehen = 0;
    // The callback returns true to go on. Closing the status frame on the second file stops the
    // run before the third.
    const bool weiter = s().durchlauf("Test", "Daten", false, [&](int, const std::string&) {
        if (++gesehen == 2) statusframe->Close();
        return true;
    });
    // durchlauf returns false when the run was aborted.
    EXPECT_FALSE(weiter);
    EXPECT_EQ(gesehen, 2);
    // The abort clears the folder grid and shrinks the file grid back to one row.
    EXPECT_EQ(s().StringGrid1->cell(0, 0), "");
    EXPECT_EQ(s().StringGrid2->rowCount(), 1);
    EXPECT_FALSE(statusframe->isVisible());
}

TEST_F(Spezial, RulesOfTheOtherPagesControls) {
    Tspezialfunktionen& f = s();
    // The choice row: a blank second list blanks the later ones and turns
    // their separators off; a chosen field turns its separator on with "-".
    f.wahl3->setItemIndex(2);
    // Each change handler is called directly after its setItemIndex. A chosen field enables its
    // separator and fills it with "-".
    f.wahl3Change();
    EXPECT_TRUE(f.separator2->enabled());
    EXPECT_EQ(f.separator2->text(), "-");
    // A blank second list resets wahl3 to blank and disables both separators, giving separator2
    // fill 0xC0C0C0.
    f.wahl2->setItemIndex(0);
    f.wahl2Change();
    EXPECT_EQ(f.wahl3->itemIndex(), 0);
    EXPECT_FALSE(f.Separator1->enabled());
    EXPECT_FALSE(f.separator2->enabled());
    EXPECT_EQ(f.separator2->fillColor(), 0xC0C0C0);
    // A list after a blank one cannot be chosen.
    f.n_wahl2->setItemIndex(0);
    f.n_wahl2Change();
    f.n_wahl3->setItemIndex(3);
    f.n_wahl3Change();
    // With n_wahl2 blank, the handler sets n_wahl3 back to index 0.
    EXPECT_EQ(f.n_wahl3->itemIndex(), 0);
    // The two ID3v2 boxes exclude each other.
    f.id3v2erstellen->setChecked(true);
    f.id3v2loeschen->setChecked(true);
    EXPECT_FALSE(f.id3v2loeschen->checked());
    f.id3v2erstellen->setChecked(false);
    EXPECT_TRUE(f.id3v2loeschen->checked());
    // The source-folder option and its target edit.
    f.usequell_check2->setChecked(false);
    EXPECT_TRUE(f.zielverzeingabe_2->enabled());
    f.usequell_check2->setChecked(true);
    EXPECT_FALSE(f.zielverzeingabe_2->enabled());
    // Automatic renaming enables the preferred-deletion controls.
    f.Automatik->setChecked(true);
    EXPECT_TRUE(f.loeschlaufw->enabled());
    EXPECT_EQ(f.loeschlaufwerke->fillColor(), 0xFFFFFF);
    f.loeschlaufw->setChecked(true);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    // Unchecking Automatik also unchecks loeschlaufw and disables memo_clear.
    f.Automatik->setChecked(false);
    EXPECT_FALSE(f.loeschlaufw->checked());
    EXPECT_FALSE(f.memo_clear->enabled());
    // Checking the preferred deletion without it warns.
    f.loeschlaufw->setChecked(true);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Diese bevorzugten L\xF6schverzeichnisse werden nur in "
                                                        "Verbindung\n\rmit dem automatischen Umbenennen zu "
                                                        "\"*.MP3(d)\" benutzt!"});
    dialogs.clear();
    // Unchecking inhaltpruefen warns, and the box stays unchecked.
    f.inhaltpruefen->setChecked(false);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Es wird nicht empfohlen diese Funktion abzuschalten!"});
    EXPECT_FALSE(f.inhaltpruefen->checked());
}

TEST_F(Spezial, OpeningStopsTheBackgroundReaderFirst) {
    // The reader's Execute is replaced by a loop that polls stopthread every millisecond until the
    // opening asks it to stop.
    Getlength leser;
    std::atomic<bool> listeLeerBeimEnde{false};
    leser.Execute = [&](Getlength& g) {
        while (!g.stopthread) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The lists are still there when the reader ends.
        listeLeerBeimEnde = w->Stringgrid1->cell(0, 0).empty();
    };
    w->Stringgrid1->setCell(0, 0, "Abba - Waterloo");
    // The global reader pointer is switched to this reader and restored after the window has
    // closed.
    Getlength* vorher = getlengththread;
    getlengththread = &leser;
    // Resume starts the thread, which threadlaeuft reports right away.
    leser.Resume();
    ASSERT_TRUE(leser.threadlaeuft);
    bool lief = false;
    imFenster([&] {
        lief = true;
        // By the time the window is open, the reader has stopped and reports that it has ended.
        EXPECT_FALSE(leser.threadlaeuft);
        EXPECT_TRUE(leser.threadbeendet);
    });
    getlengththread = vorher;
    EXPECT_TRUE(lief);
    // The list still had its entry when the reader ended, so the opening stops the reader before
    // it empties the list.
    EXPECT_FALSE(listeLeerBeimEnde);
    EXPECT_EQ(w->Stringgrid1->cell(0, 0), "");
}

TEST_F(Spezial, OptionDialogsWarnWhenTheirControlsGetTheFocus) {
    TZusatzoptionen& z = *Zusatzoptionen;
    imFenster([&] {
        EXPECT_TRUE(drive::modal(z, [this] { klicke(*s().optionen1); }, [&] {
            // Focus is placed on Button1 first, so each following setFocus is a real focus change.
            // Dialogs are cleared afterwards, so only the warnings from the four fields count.
            z.Button1->setFocus();
            dialogs.clear();
            // Each of the four controls warns once as it gets the focus, in this order, giving the
            // four texts checked below.
            z.prozein->setFocus();
            z.reihenfolgeja->setFocus();
            z.plausibilitaetspruefungnein->setFocus();
            z.plausibilitaetspruefung2nein->setFocus();
            // Button1 closes the option dialog.
            klicke(*z.Button1);
            EXPECT_FALSE(z.isVisible());
        }));
        // The einschraenkungen dialog opens and closes with its ok button without any warning.
        EXPECT_TRUE(drive::modal(*ignorieren, [this] { klicke(*s().einschraenkungen); },
                                 [&] { klicke(*ignorieren->ok); }));
        EXPECT_FALSE(ignorieren->isVisible());
    });
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{
                  "Dieser Wert sollte eigendlich nicht ver\xE4ndert werden! \n\rDurch die Ver\xE4nderung dieses "
                  "Wertes kann Sonbrix u.u. nicht mehr richtig arbeiten!",
                  "Durch Ihre Auswahl k\xF6nnen nun MP3s bei denen Titel und Artist vertauscht ist \n\rnicht mehr "
                  "als doppelt erkannt werden!",
                  "Die Plausibilit\xE4tspr\xFC" "fung, die Sie grade abgeschaltet haben, \n\rverhindert das "
                  "versehendlich nicht doppelte MP3s gel\xF6scht werden!",
                  "Die Plausibilit\xE4tspr\xFC" "fung 2, die Sie grade abgeschaltet haben, \n\rverhindert das MP3s "
                  "(CD-Tracks) ohne Titel gel\xF6scht werden!"}));
    // The warnings do not undo the choices: all three buttons stay checked.
    EXPECT_TRUE(z.reihenfolgeja->checked());
    EXPECT_TRUE(z.plausibilitaetspruefungnein->checked());
    EXPECT_TRUE(z.plausibilitaetspruefung2nein->checked());
    // The values stay for the program run: opening the window again keeps them.
    z.prozein->setText("85");
    imFenster([] {});
    EXPECT_EQ(z.prozein->text(), "85");
    EXPECT_TRUE(z.reihenfolgeja->checked());
}

TEST_F(Spezial, ASnapshotThatCannotReplaceTheOldOneWarnsAndTheStartGoesOn) {
    dir.write("debug2.tmp", "alt");
    imFenster([&] {
        dialogs.answers = {"OK", "OK"};
        // Makes renaming onto debug2.tmp fail, the step by which the new snapshot replaces the old
        // file.
        plat::failFileOperation(plat::FileOp::Rename, 0, dir.win("debug2.tmp"));
        klicke(*s().doppeltefinden_start);
        // The fault is cleared before the window closes, so later file operations are not
        // affected.
        plat::clearFileFaults();
    });
    // The failed replacement only warns, with the file's path. The start goes on to the refusal
    // for the missing folder.
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{"Fehler beim L\xF6schen der Datei:\n\r" + dir.win("debug2.tmp"),
                                        "Es mu\xDF mindestens ein zu bearbeitendes Laufwerk angegeben werden!"}));
    // The old snapshot is left unchanged.
    EXPECT_EQ(dir.read("debug2.tmp"), "alt");
    // No temporary is left beside it.
    for (const auto& e : fs::directory_iterator(dir.host))
        EXPECT_EQ(e.path().filename().string().find("debug2.tmp."), std::string::npos) << e.path();
}
