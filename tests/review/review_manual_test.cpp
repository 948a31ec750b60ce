// The review by hand: both dialogs over real files, stepping on and back,
// play and delete, cancel and the end message.
#include "review_fixture.h"

namespace fs = std::filesystem;

namespace {

using ManualReview = ReviewWindows;

// Three rows, one single file and two pairs, with the grid's empty last row after them. A row with
// three cells opens the zukleinesmp3 dialog and a row with six opens doppeltesmp3, so the first
// row decides which window is shown.
TEST_F(ManualReview, ShowsEachEntryWithItsHeaderTextAndPosition) {
    const auto s = datei("klein.mp3");
    findings({s, paar(datei("a1.mp3", 30000), datei("a2.mp3", 40000)), paar(datei("b1.mp3"), datei("b2.mp3"))});
    starteReview();
    ASSERT_TRUE(zukleinesmp3->isVisible());
    EXPECT_FALSE(doppeltesmp3->isVisible());
    EXPECT_EQ(zukleinesmp3->caption(), "MP3 unterschreitet die angegebene Mindesgr\xF6\xDF" "e");
    EXPECT_EQ(zukleinesmp3->Datei->caption(), s[0]);
    EXPECT_EQ(zukleinesmp3->Anzeigename->caption(), "Anzeige klein.mp3");
    // The duration and format come from the FF FB 90 64 header that mpegdaten repeats. At 128
    // kbit/s, 20000 bytes is 20000 / 16000 = 1.25 s, shown as 0:01.
    EXPECT_EQ(zukleinesmp3->Dateigroesse->caption(), "20000 Bytes (0:01)  128 kbit, 44100 Hz, Joint stereo");
    // The total counts only the three findings, not the empty last row. pruefposition already
    // points at the row after the shown one, which is why it reads 2 here.
    EXPECT_EQ(zukleinesmp3->count->caption(), "1 / 3");
    EXPECT_EQ(pruefposition, 2);
    EXPECT_TRUE(zukleinesmp3->Abspielen->enabled());
    EXPECT_TRUE(zukleinesmp3->loeschen->enabled());

    klicke(*zukleinesmp3->weiter);
    ASSERT_TRUE(doppeltesmp3->isVisible());
    EXPECT_FALSE(zukleinesmp3->isVisible());
    EXPECT_EQ(doppeltesmp3->caption(), "MP3 ist warscheinlich doppelt vorhanden");
    EXPECT_EQ(doppeltesmp3->count->caption(), "2 / 3");
    EXPECT_EQ(doppeltesmp3->Datei1->caption(), dir.win("Musik\\a1.mp3"));
    EXPECT_EQ(doppeltesmp3->Datei2->caption(), dir.win("Musik\\a2.mp3"));
    EXPECT_EQ(doppeltesmp3->Anzeigename2->caption(), "Anzeige a2.mp3");
    EXPECT_EQ(doppeltesmp3->Dateigroesse1->caption(), "30000 Bytes (0:02)  128 kbit, 44100 Hz, Joint stereo");
    EXPECT_EQ(doppeltesmp3->Dateigroesse2->caption(), "40000 Bytes (0:02)  128 kbit, 44100 Hz, Joint stereo");
    EXPECT_TRUE(dialogs.shown.empty());
    // Showing a pair writes a line to Debug.TMP that quotes both paths and the position, here
    // (2/3).
    EXPECT_NE(dir.read("Debug.TMP").find("Doppelte finden: Abschlie\xDF" "en: dp \"" + dir.win("Musik\\a1.mp3") +
                                         "\" \"" + dir.win("Musik\\a2.mp3") + "\" (2/3)"),
              std::string::npos);
}

// Three bytes cannot hold the four-byte frame header, so length, bitrate, rate and mode all fall
// back to dashes while the size is still shown.
TEST_F(ManualReview, AFileTooShortForAFrameHeaderShowsDashes) {
    dir.write("Musik/kurz.mp3", "\xFF\xFB\x90");
    findings({{dir.win("Musik\\kurz.mp3"), "kurz", "3"}});
    starteReview();
    EXPECT_EQ(zukleinesmp3->Dateigroesse->caption(), "3 Bytes (--)  --, --, --");
}

// On the first entry Zurueck has no earlier row to go to, so it shows the second row and leaves
// pruefposition at 3. Later, Zurueck shows the row before the current one.
TEST_F(ManualReview, ZurueckOnTheFirstEntryShowsTheSecondRow) {
    findings({datei("x.mp3"), paar(datei("a1.mp3"), datei("a2.mp3")), datei("y.mp3")});
    starteReview();
    ASSERT_EQ(zukleinesmp3->Datei->caption(), dir.win("Musik\\x.mp3"));
    klicke(*zukleinesmp3->Zurueck);
    ASSERT_TRUE(doppeltesmp3->isVisible());
    EXPECT_EQ(doppeltesmp3->Datei1->caption(), dir.win("Musik\\a1.mp3"));
    EXPECT_EQ(doppeltesmp3->count->caption(), "2 / 3");
    EXPECT_EQ(pruefposition, 3);
    klicke(*doppeltesmp3->weiter);
    EXPECT_EQ(zukleinesmp3->Datei->caption(), dir.win("Musik\\y.mp3"));
    klicke(*zukleinesmp3->Zurueck);
    EXPECT_EQ(doppeltesmp3->Datei1->caption(), dir.win("Musik\\a1.mp3")) << "the row before the current one";
}

// Deleting through the review's dialog takes the file away for good and disables that file's
// buttons. The pair itself stays in the grid.
TEST_F(ManualReview, AfterADeleteZurueckShowsThePairWithThatFilesButtonsDisabled) {
    findings({paar(datei("a1.mp3"), datei("a2.mp3")), datei("y.mp3")});
    starteReview();
    ASSERT_TRUE(doppeltesmp3->isVisible());
    klicke(*doppeltesmp3->loeschen1);
    ASSERT_TRUE(dateiloeschen->isVisible()) << "the review's deletion dialog is not modal";
    EXPECT_EQ(dateiloeschen->Label2->caption(), dir.win("Musik\\a1.mp3"));
    klicke(*dateiloeschen->buttonja);
    EXPECT_FALSE(dateiloeschen->isVisible());
    EXPECT_FALSE(fs::exists(dir.path("Musik/a1.mp3")));
    // Undo.TMP would only hold marked files from the automatic mode, so a manual delete leaves
    // none.
    EXPECT_FALSE(fs::exists(dir.path("Undo.TMP"))) << "without Automatik the file is deleted for good";
    EXPECT_FALSE(doppeltesmp3->loeschen1->enabled());
    EXPECT_FALSE(doppeltesmp3->abspielen1->enabled());
    EXPECT_TRUE(doppeltesmp3->loeschen2->enabled());

    klicke(*doppeltesmp3->weiter);
    ASSERT_TRUE(zukleinesmp3->isVisible());
    klicke(*zukleinesmp3->Zurueck);
    ASSERT_TRUE(doppeltesmp3->isVisible()) << "shown although one of its files is gone";
    EXPECT_EQ(doppeltesmp3->Datei1->caption(), dir.win("Musik\\a1.mp3"));
    EXPECT_FALSE(doppeltesmp3->loeschen1->enabled());
    EXPECT_FALSE(doppeltesmp3->abspielen1->enabled());
    EXPECT_TRUE(doppeltesmp3->abspielen2->enabled());
    // Going back keeps the deleted file's buttons disabled and clears zurueckblaettern again.
    EXPECT_FALSE(zurueckblaettern);

    // Going forward again, the pair with the vanished file is passed over.
    pruefposition = 1;
    // pruefposition is reset to 1 so that the walk starts again from the top, as in starteReview.
    zukleinesmp3->weiterClick();
    EXPECT_FALSE(doppeltesmp3->isVisible());
    EXPECT_EQ(zukleinesmp3->Datei->caption(), dir.win("Musik\\y.mp3"));
    // The pair is skipped without a message. The count still gives y.mp3 its row position among
    // the two findings.
    EXPECT_EQ(zukleinesmp3->count->caption(), "2 / 2");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ManualReview, NeinInTheDeletionDialogKeepsTheFileAndItsButtons) {
    findings({datei("x.mp3")});
    starteReview();
    klicke(*zukleinesmp3->loeschen);
    ASSERT_TRUE(dateiloeschen->isVisible());
    // Per the test's name, Buttonein answers no: the dialog closes and nothing is touched.
    klicke(*dateiloeschen->Buttonein);
    EXPECT_FALSE(dateiloeschen->isVisible());
    EXPECT_TRUE(fs::exists(dir.path("Musik/x.mp3")));
    EXPECT_TRUE(zukleinesmp3->loeschen->enabled());
}

TEST_F(ManualReview, AFailedDeleteKeepsTheFileAndItsButtons) {
    findings({datei("x.mp3")});
    starteReview();
    // The injected fault makes deleting this path fail, so the error message appears and the
    // buttons stay enabled.
    plat::failFileOperation(plat::FileOp::Delete, 0, dir.win("Musik\\x.mp3"));
    klicke(*zukleinesmp3->loeschen);
    klicke(*dateiloeschen->buttonja);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"Datei konnte nicht gel\xF6scht werden!"}));
    EXPECT_TRUE(fs::exists(dir.path("Musik/x.mp3")));
    EXPECT_TRUE(zukleinesmp3->loeschen->enabled());
    EXPECT_TRUE(zukleinesmp3->Abspielen->enabled());
}

// Play hands the quoted path to the shell with no parameters and marks the played label in
// 0xFF0000.
TEST_F(ManualReview, PlayOpensTheFileAsADocumentAndAMissingOneIsAMessage) {
    findings({paar(datei("a1.mp3"), datei("a2.mp3"))});
    starteReview();
    klicke(*doppeltesmp3->abspielen2);
    ASSERT_EQ(geoeffnet.size(), 1u);
    EXPECT_EQ(geoeffnet[0].operation, "Open");
    EXPECT_EQ(geoeffnet[0].file, "\"" + dir.win("Musik\\a2.mp3") + "\"");
    EXPECT_EQ(geoeffnet[0].parameters, "");
    EXPECT_EQ(geoeffnet[0].showCmd, plat::SW_SHOWNORMAL);
    EXPECT_EQ(doppeltesmp3->Datei2->textColor(), 0xFF0000);
    EXPECT_EQ(doppeltesmp3->Datei1->textColor(), 0x000000);

    fs::remove(dir.path("Musik/a1.mp3"));
    // With the file gone, no shell request is made and a message is shown instead. The colour
    // still moves to the clicked label.
    klicke(*doppeltesmp3->abspielen1);
    EXPECT_EQ(geoeffnet.size(), 1u);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Message");
    EXPECT_EQ(dialogs.shown[0].text, "Datei nicht gefunden, ggf. Datentr\xE4ger einlegen");
    EXPECT_EQ(doppeltesmp3->Datei1->textColor(), 0xFF0000);
    EXPECT_EQ(doppeltesmp3->Datei2->textColor(), 0x000000);
    klicke(*doppeltesmp3->weiter);
    EXPECT_EQ(doppeltesmp3->Datei1->textColor(), 0x000000) << "Weiter turns both labels black";
}

// With only the empty last row in the grid, the review ends at once with an Information message,
// and neither dialog is shown.
TEST_F(ManualReview, NoFindingsGiveTheEndMessageAtOnce) {
    findings({});
    starteReview();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{endmeldung()}));
    EXPECT_EQ(dialogs.shown[0].kind, "Information");
    EXPECT_FALSE(zukleinesmp3->isVisible());
    EXPECT_FALSE(doppeltesmp3->isVisible());
}

// The StringGrid2 cell is set so the test can check that the end also empties that grid, not just
// StringGrid3.
TEST_F(ManualReview, WeiterAfterTheLastEntryEndsAndEmptiesTheLists) {
    findings({datei("x.mp3")});
    spezialfunktionen->StringGrid2->setCell(0, 0, dir.win("Musik\\x.mp3"));
    starteReview();
    klicke(*zukleinesmp3->weiter);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{endmeldung()}));
    EXPECT_FALSE(zukleinesmp3->isVisible());
    EXPECT_EQ(funde().rowCount(), 1);
    EXPECT_EQ(funde().cell(0, 0), "");
    EXPECT_EQ(spezialfunktionen->StringGrid2->cell(0, 0), "");
    // The journal is opened through the shell only after an automatic run.
    EXPECT_TRUE(geoeffnet.empty()) << "no journal view after a review by hand";
}

// Abbrechen hides the dialogs without the end message. The grid keeps both findings plus its empty
// row, and pruefposition keeps its place.
TEST_F(ManualReview, AbbrechenClosesAndKeepsTheFindings) {
    findings({datei("x.mp3"), datei("y.mp3")});
    starteReview();
    klicke(*zukleinesmp3->abbrechen);
    EXPECT_FALSE(zukleinesmp3->isVisible());
    EXPECT_FALSE(doppeltesmp3->isVisible());
    EXPECT_EQ(funde().rowCount(), 3);
    EXPECT_EQ(pruefposition, 2);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ManualReview, ThePathLabelShowsThePathAsItsHintWhenTheMouseMovesOverIt) {
    findings({datei("x.mp3")});
    starteReview();
    QWidget* label = zukleinesmp3->Datei->widget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(label->window()));
    // No tooltip is set until the mouse moves over the label. ui::cps turns the tooltip into the
    // same string form the captions are compared in.
    EXPECT_TRUE(label->toolTip().isEmpty());
    QTest::mouseMove(label->window()->windowHandle(), label->mapTo(label->window(), QPoint(5, 5)));
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::cps(label->toolTip()), dir.win("Musik\\x.mp3"));
}

} // namespace
