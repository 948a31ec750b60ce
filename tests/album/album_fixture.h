#pragma once
// All windows made in a private program folder with the shipped skin, an
// index of albums as the current index, and the album explorer opened,
// typed into and clicked through the window system.
#include "app/albenexplorer_unit.h"
#include "search/search_fixture.h"
#include "skin/skin_fixture.h"

#include <QAbstractItemModel>
#include <QTableView>

#include <string>
#include <utility>
#include <vector>

// An entry of the index whose record is a complete one with `album`, or,
// with `nurAlbum`, the album alone as an index without all information has it.
inline Eintrag albumEintrag(const std::string& titel, const std::string& album, bool nurAlbum = false) {
    return {titel, "D:\\MP3\\" + titel + ".mp3", nurAlbum ? album : albzeile(album)};
}

class AlbumWindow : public SkinWindow {
protected:
    TAlbenExplorer* e = nullptr;

    void SetUp() override {
        SkinWindow::SetUp();
        e = AlbenExplorer;
        w->setBoundsRect(100, 100, 535, 350);
        QCoreApplication::processEvents();
    }

    std::string playlist(const std::string& name) const { return dir.win("Playlists\\" + name); }
    // Writes the pair below "\Playlists" and makes it the current index.
    void aktuellerIndex(const std::string& base, const std::vector<Eintrag>& eintraege) {
        schreibeIndex(dir, "Playlists/" + base, eintraege);
        w->mp3indexwahl->addItem(playlist(base + ".M3U"));
        w->mp3indexwahl->setItemIndex(w->mp3indexwahl->count() - 1);
    }

    QWindow* explorerfenster() const { return e->windowHandle(); }
    // The main window's album button, pressed and released on it.
    void albenknopf() { klicke(*w->I_B_alben); }
    void oeffnen() {
        albenknopf();
        ASSERT_TRUE(waitUntil([this] { return e->isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    }

    // Keys to the explorer's search box through the window system.
    void tippe(const std::string& cp1252) {
        e->activateWindow();
        e->suchbegriffeingabe->setFocus();
        QCoreApplication::processEvents();
        drive::tippe(explorerfenster(), cp1252);
    }
    void enter() { drive::enter(explorerfenster()); }
    // Types the text into the emptied box and presses Enter.
    void suche(const std::string& text) {
        e->suchbegriffeingabe->setText("");
        tippe(text);
        enter();
    }

    // The album list as shown: name and count of each row.
    std::vector<std::pair<std::string, std::string>> alben() const {
        std::vector<std::pair<std::string, std::string>> v;
        for (int r = 0; r < e->ergebnissgrid->rowCount(); ++r)
            if (!e->ergebnissgrid->cell(0, r).empty())
                v.emplace_back(e->ergebnissgrid->cell(0, r), e->ergebnissgrid->cell(1, r));
        return v;
    }
    int zeileVon(const std::string& album) const {
        for (int r = 0; r < e->ergebnissgrid->rowCount(); ++r)
            if (e->ergebnissgrid->cell(0, r) == album) return r;
        return -1;
    }
    // The middle of a row of the album list in the explorer's coordinates.
    QPoint zeilenpunkt(int row) const {
        QTableView* v = e->ergebnissgrid->view();
        const QRect r = v->visualRect(v->model()->index(row, 0));
        return v->viewport()->mapTo(e, r.center());
    }
    std::vector<std::string> hauptergebnis() const {
        std::vector<std::string> v;
        for (int r = 0; r < w->Stringgrid1->rowCount(); ++r)
            if (!w->Stringgrid1->cell(0, r).empty()) v.push_back(w->Stringgrid1->cell(0, r));
        return v;
    }

    // Mouse on the explorer at a point of its own coordinates.
    QPoint imExplorer(const ui::TControl& c, int x, int y) const { return c.widget()->mapTo(e, QPoint(x, y)); }
    void drueckeE(QPoint p) { QTest::mousePress(explorerfenster(), Qt::LeftButton, Qt::NoModifier, p); }
    void zieheE(QPoint p) { QTest::mouseMove(explorerfenster(), p); }
    void lasseE(QPoint p) { QTest::mouseRelease(explorerfenster(), Qt::LeftButton, Qt::NoModifier, p); }
    // A screen point in the explorer's coordinates as it stands now: the
    // window moves under the pointer.
    QPoint vomSchirm(QPoint schirm) const { return schirm - e->pos(); }
    QPoint dockpunkt() const { return QPoint(w->x() + w->width(), w->y()); }
};
