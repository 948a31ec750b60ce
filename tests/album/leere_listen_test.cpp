// Empty lists as drawn: the result list without a hit, the album explorer's
// list and the folder list of the index creation show their background
// alone, no selected blank row and no focus mark, also after a click into
// them. The pictures go to build/screenshots/leer_<list>.png.
#include "album_fixture.h"

#include "app/mp3indexerstellen_unit.h"

#include <QDir>

namespace {

// Pixels of the list's inner area that are not its background.
int fremdePixel(ui::TStringGrid& g, const char* bildname) {
    QCoreApplication::processEvents();
    QTableView* v = g.view();
    const QImage bild = v->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb grund = v->palette().color(QPalette::Base).rgb();
    int fremd = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (bild.pixel(x, y) != grund) ++fremd;
    const QString ordner = QStringLiteral(SONBRIX_BINARY_DIR "/screenshots");
    QDir().mkpath(ordner);
    v->window()->grab().save(ordner + "/leer_" + bildname + ".png");
    return fremd;
}

// A click into the empty list, as a user tries it.
void klickeHinein(ui::TStringGrid& g) {
    QTableView* v = g.view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, g.defaultRowHeight() / 2));
    QCoreApplication::processEvents();
}

} // namespace

class EmptyList : public AlbumWindow {};

TEST_F(EmptyList, TheResultListWithoutAHitShowsNoSelection) {
    aktuellerIndex("Sammlung", {albumEintrag("Queen - Radio Ga Ga", "The Works")});
    w->Suchbegriffeingabe->setFocus();
    drive::tippe(fenster, "zzzz");
    drive::enter(fenster);
    ASSERT_TRUE(waitUntil([this] { return !w->Eingabesplash->visible(); }, 5000));
    ASSERT_EQ(w->Stringgrid1->rowCount(), 1);
    ASSERT_EQ(w->Stringgrid1->cell(0, 0), "");
    EXPECT_EQ(fremdePixel(*w->Stringgrid1, "ergebnisliste"), 0);
    klickeHinein(*w->Stringgrid1);
    EXPECT_TRUE(w->Stringgrid1->focused());
    EXPECT_EQ(fremdePixel(*w->Stringgrid1, "ergebnisliste_geklickt"), 0);

    // With a hit the row is selected as always.
    w->Suchbegriffeingabe->setText("");
    w->Suchbegriffeingabe->setFocus();
    drive::tippe(fenster, "queen");
    drive::enter(fenster);
    ASSERT_TRUE(waitUntil([this] { return !w->Stringgrid1->cell(0, 0).empty(); }, 5000));
    EXPECT_GT(fremdePixel(*w->Stringgrid1, "ergebnisliste_treffer"), 0);
}

TEST_F(EmptyList, TheAlbumExplorersListShowsNoSelection) {
    aktuellerIndex("Sammlung", {albumEintrag("Queen - Radio Ga Ga", "The Works")});
    oeffnen();
    ASSERT_EQ(e->ergebnissgrid->rowCount(), 1);
    ASSERT_EQ(e->ergebnissgrid->cell(0, 0), "");
    EXPECT_EQ(fremdePixel(*e->ergebnissgrid, "albenexplorer"), 0);
    klickeHinein(*e->ergebnissgrid);
    EXPECT_EQ(fremdePixel(*e->ergebnissgrid, "albenexplorer_geklickt"), 0);
}

TEST_F(EmptyList, TheIndexCreationsFolderListShowsNoSelection) {
    mp3indexerstellen->anzeigen(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mp3indexerstellen));
    ASSERT_EQ(mp3indexerstellen->StringGrid1->rowCount(), 1);
    EXPECT_EQ(fremdePixel(*mp3indexerstellen->StringGrid1, "indexerstellung"), 0);
    klickeHinein(*mp3indexerstellen->StringGrid1);
    EXPECT_EQ(fremdePixel(*mp3indexerstellen->StringGrid1, "indexerstellung_geklickt"), 0);
    mp3indexerstellen->Close();
}

// The picture lies 2 pixels inside the list; what the list draws in that
// strip shows beside it, so an empty list draws nothing there but its
// background, also when it has the focus.
TEST_F(EmptyList, ThePlaceholderOverTheEmptyResultListShowsNoLineBesideIt) {
    ASSERT_TRUE(w->Eingabesplash->visible());
    for (bool fokus : {false, true}) {
        if (fokus) w->Stringgrid1->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(w->Stringgrid1->focused(), fokus);
        const QImage bild = gezeichnet().convertToFormat(QImage::Format_RGB32);
        QTableView* v = w->Stringgrid1->view();
        const QRect innen(v->viewport()->mapTo(w, QPoint(0, 0)), v->viewport()->size());
        const QRect bildflaeche(w->Eingabesplash->widget()->mapTo(w, QPoint(0, 0)), w->Eingabesplash->widget()->size());
        const QRgb grund = v->palette().color(QPalette::Base).rgb();
        int fremd = 0;
        for (int y = innen.top(); y <= innen.bottom(); ++y)
            for (int x = innen.left(); x <= innen.right(); ++x)
                if (!bildflaeche.contains(x, y) && bild.pixel(x, y) != grund) ++fremd;
        EXPECT_EQ(fremd, 0) << (fokus ? "with focus" : "without focus");
        const QString ordner = QStringLiteral(SONBRIX_BINARY_DIR "/screenshots");
        QDir().mkpath(ordner);
        bild.save(ordner + (fokus ? "/leer_platzhalter_fokus.png" : "/leer_platzhalter.png"));
    }
}
