// The main window after start with a search result, drawn under the
// offscreen platform and kept as build/screenshots/mainwindow.png; the
// settings dialog's pages as build/screenshots/sonbrixkonfig_<n>.png.
#include "skin_fixture.h"

#include "app/sonbrixkonfig_unit.h"
#include "common/driver.h"

#include "mp3info/getlength.h"

#include <QDir>

class Screenshot : public SkinWindow {
protected:
    // Read at window creation, these place the window at 0,0 with the 640 x 420 size checked
    // below.
    std::string iniZeilen() const override { return "LEFT=0\r\nTOP=0\r\nWIDTH=640\r\nHEIGHT=420\r\n"; }
};

TEST_F(Screenshot, MainWindowWithASearchResult) {
    const char* titel[][3] = {
        {"Queen - Bohemian Rhapsody", "A Night at the Opera", "Rock"},
        {"Queen - Don't Stop Me Now", "Jazz", "Rock"},
        {"Queen - Radio Ga Ga", "The Works", "Pop"},
        {"Queen - Killer Queen", "Sheer Heart Attack", "Rock"},
        {"Queen & David Bowie - Under Pressure", "Hot Space", "Rock"},
        {"Abba - Dancing Queen", "Arrival", "Pop"},
        {"Die \xC4rzte - M\xE4nner sind Schweine", "13", "Punk"},
        {"Queen - We Will Rock You", "News of the World", "Rock"},
        {"Mot\xF6rhead - Ace of Spades", "Ace of Spades", "Metal"},
    };
    std::vector<Indexeintrag> eintraege;
    // size() before each push gives 0, 1, 2, ..., so the ratings cycle 3, 4, 5.
    for (const auto& t : titel) eintraege.push_back({t[0], t[1], 3 + static_cast<int>(eintraege.size() % 3), t[2]});
    sammlungWaehlen(eintraege);

    // Typed and searched as a user does.
    suche("queen");
    // The pointer is checked before its flag. The wait is up to 10 s for the length thread to
    // finish.
    ASSERT_TRUE(waitUntil([] { return getlengththread && getlengththread->threadbeendet.load(); }, 10000));
    ASSERT_TRUE(waitUntil([this] { return !w->Restoretimer.enabled(); }, 3000));
    // Lets pending paint and layout events run before the checks and the grab.
    QCoreApplication::processEvents();

    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(w->Titellabel->caption(), "Sonbrix Ver. 3.52a");
    EXPECT_FALSE(w->Eingabesplash->visible());
    // "queen" holds in rows 1 to 6 and 8 of the nine titles. The Ärzte and Motörhead titles lack
    // it, which gives 7.
    EXPECT_EQ(w->Stringgrid1->rowCount(), 7);
    EXPECT_EQ(w->Stringgrid1->cell(0, 0), "  1. Queen - Bohemian Rhapsody");
    EXPECT_EQ(w->count_label->caption(), "=> 7 MP3s");

    const QImage bild = gezeichnet();
    ASSERT_EQ(bild.size(), QSize(640, 420));
    // The skin drew the window: title bar and panels are its pictures.
    EXPECT_EQ(bild.pixel(300, 12) & 0xFFFFFFu, w->I_Titelbalken->pixelColor(300, 12) & 0xFFFFFFu);
    // The panel's origin in window coordinates, so its own pixel (200, 28) can be found in the
    // window picture.
    const QPoint panel = w->I_hintergrund_Player->widget()->mapTo(w, QPoint(0, 0));
    EXPECT_EQ(bild.pixel(panel + QPoint(200, 28)) & 0xFFFFFFu,
              QColor(w->I_hintergrund_Player->pixelColor(200, 28)).rgb() & 0xFFFFFFu);

    const QString ordner = QStringLiteral(SONBRIX_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(ordner));
    ASSERT_TRUE(bild.save(ordner + "/mainwindow.png", "PNG"));
}

TEST_F(Screenshot, SettingsDialogOnePicturePerPage) {
    const QString ordner = QStringLiteral(SONBRIX_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(ordner));
    Tsonbrixkonfig& k = *sonbrixkonfig;
    int bilder = 0;
    // drive::modal runs anzeigen and then, while the dialog is up, the checks in the second
    // function.
    ASSERT_TRUE(drive::modal(k, [&] { k.anzeigen(); }, [&] {
        for (int i = 0; i < k.PageControl1->pageCount(); ++i) {
            // Chosen by a click on its tab, as a user does.
            const QRect r = k.PageControl1->tabRect(i);
            QTest::mouseClick(k.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              k.PageControl1->widget()->mapTo(&k, r.center()));
            QCoreApplication::processEvents();
            ASSERT_EQ(k.PageControl1->activePageIndex(), i) << k.PageControl1->pageCaption(i);
            const QImage bild = k.grab().toImage();
            ASSERT_EQ(bild.size(), k.size());
            // The page's controls are drawn: the picture is not one colour.
            const QRgb ecke = bild.pixel(bild.width() / 2, bild.height() / 3);
            bool anders = false;
            for (int y = 0; y < bild.height() && !anders; y += 3)
                for (int x = 0; x < bild.width() && !anders; x += 3) anders = bild.pixel(x, y) != ecke;
            EXPECT_TRUE(anders);
            ASSERT_TRUE(bild.save(ordner + QString("/sonbrixkonfig_%1.png").arg(i + 1), "PNG"));
            ++bilder;
        }
    }));
    // One picture was saved for each of the nine pages.
    EXPECT_EQ(bilder, 9);
    EXPECT_TRUE(dialogs.shown.empty());
}
