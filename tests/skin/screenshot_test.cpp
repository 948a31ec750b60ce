// The main window after start with a search result, drawn under the
// offscreen platform and kept as build/screenshots/mainwindow.png; the
// settings dialog's pages as build/screenshots/sonbrixkonfig_<n>.png.
#include "skin_fixture.h"

#include "app/sonbrixkonfig_unit.h"
#include "common/driver.h"

#include "mp3info/getlength.h"

#include <QDir>

namespace {

std::string albzeile(const std::string& album, int wertung, const std::string& gruppe) {
    const std::string t(1, feldtrenner);
    return album + t + "4:12" + t + "MPEG Version 1" + t + "Layer III" + t + "Joint stereo" + t + "44100 Hz" + t +
           "192 kbit" + t + " " + t + std::to_string(wertung) + t + gruppe + t + "2004-03-21" + t + "3" + t;
}

} // namespace

class Screenshot : public SkinWindow {
protected:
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
    std::string m3u = "#EXTM3U\r\n", alb = "#EXTALB\r\n";
    int n = 0;
    for (const auto& t : titel) {
        m3u += "#EXTINF:252," + std::string(t[0]) + "\r\nD:\\MP3\\" + t[0] + ".mp3\r\n";
        alb += albzeile(t[1], 3 + (n++ % 3), t[2]) + "\r\n";
    }
    dir.write("Playlists/Sammlung.M3U", m3u);
    dir.write("Playlists/Sammlung.ALB", alb);
    w->mp3indexwahl->addItem(dir.win("Playlists\\Sammlung.M3U"));
    w->mp3indexwahl->setItemIndex(0);

    // Typed and searched as a user does.
    w->Suchbegriffeingabe->setFocus();
    for (char c : std::string("queen")) QTest::keyClick(fenster, c);
    QTest::keyClick(fenster, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return getlengththread && getlengththread->threadbeendet.load(); }, 10000));
    ASSERT_TRUE(waitUntil([this] { return !w->Restoretimer.enabled(); }, 3000));
    QCoreApplication::processEvents();

    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(w->Titellabel->caption(), "Sonbrix Ver. 3.52a");
    EXPECT_FALSE(w->Eingabesplash->visible());
    EXPECT_EQ(w->Stringgrid1->rowCount(), 7);
    EXPECT_EQ(w->Stringgrid1->cell(0, 0), "  1. Queen - Bohemian Rhapsody");
    EXPECT_EQ(w->count_label->caption(), "=> 7 MP3s");

    const QImage bild = gezeichnet();
    ASSERT_EQ(bild.size(), QSize(640, 420));
    // The skin drew the window: title bar and panels are its pictures.
    EXPECT_EQ(bild.pixel(300, 12) & 0xFFFFFFu, w->I_Titelbalken->pixelColor(300, 12) & 0xFFFFFFu);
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
    EXPECT_EQ(bilder, 9);
    EXPECT_TRUE(dialogs.shown.empty());
}
