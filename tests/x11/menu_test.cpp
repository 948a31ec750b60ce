// The result list's pop-up menu as an X server draws it: two columns of
// entries with a vertical bar between them; an entry chosen by a real
// pointer click or by real keys (xdotool through the server) runs its
// command.
#include "x11/xserver.h"

#include "common/warten.h"
#include "ui/popupmenu.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

bool dunkel(QRgb c) { return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100; }

// Dark (text) pixels inside the rectangle of the screenshot.
int dunklePunkte(const QImage& bild, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (bild.rect().contains(x, y) && dunkel(bild.pixel(x, y))) ++n;
    return n;
}

} // namespace

TEST(MenuOnX, TwoColumnsWithABarAndARealClickChoosesTheEntry) {
    XServer x;
    ASSERT_TRUE(x.start(800, 600)) << "Xvfb could not start (scripts/install-deps installs it)";
    auto app = anwendungAuf<QApplication>(x);

    const std::vector<std::string> captions = {
        "Abspielen (=Doppelklick)", "Zu Playlist hinzuf\xFCgen (='#'-Taste)", "MP3 vorh\xF6ren (='<' Taste)",
        "MP3 Info (ID3v1/Id3v2 TAG-Editor)", "MP3 Markieren (='+' Taste)", "Alle markieren",
        "Alle markierten zu Playliste hinzuf\xFCgen", "Alle gezeigten zu Playliste hinzuf\xFCgen",
        "MP3(s) kopieren/verschieben", "MP3 l\xF6schen", "Verzeichnis im Explorer \xF6" "ffnen",
        "Suchergebnis drucken", "Suchergebnis exportieren", "Spieldauer ausrechnen"};
    ui::TPopupMenu menu;
    std::vector<int> ran;
    for (size_t i = 0; i < captions.size(); ++i) menu.add(captions[i], [&ran, i] { ran.push_back(static_cast<int>(i)); });
    menu.setColumnBreak(10);

    menu.popup(60, 40);
    ASSERT_TRUE(waitUntil([&] { return menu.isOpen() && menu.menu()->windowHandle() && menu.menu()->windowHandle()->isExposed(); },
                          5000));
    QWidget* w = menu.menu();
    auto global = [&](int i) { return QRect(w->mapToGlobal(menu.entryRect(i).topLeft()), menu.entryRect(i).size()); };

    // The server draws asynchronously: wait until both columns show text.
    QImage bild;
    const bool gezeichnet = waitUntil(
        [&] {
            bild = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            return dunklePunkte(bild, global(0)) > 20 && dunklePunkte(bild, global(13)) > 20;
        },
        5000);
    QDir().mkpath(SONBRIX_BINARY_DIR "/screenshots");
    bild.save(SONBRIX_BINARY_DIR "/screenshots/popupmenu.png");
    ASSERT_TRUE(gezeichnet) << "screenshot in build/screenshots/popupmenu.png";

    const QRect links = global(0), rechts = global(10);
    EXPECT_EQ(rechts.top(), links.top());
    EXPECT_GT(rechts.left(), links.right());
    for (int i : {9, 11, 12}) EXPECT_GT(dunklePunkte(bild, global(i)), 20) << captions[static_cast<size_t>(i)];
    // Between the columns one pixel column differs from the menu's ground all
    // the way down the first column.
    const QRgb grund = bild.pixel(links.right() - 1, links.center().y());
    int striche = 0;
    for (int sx = links.right() + 1; sx < rechts.left(); ++sx) {
        bool durchgehend = true;
        for (int sy = links.top() + 2; sy <= global(9).bottom() - 2; ++sy)
            if (bild.pixel(sx, sy) == grund) durchgehend = false;
        if (durchgehend) ++striche;
    }
    EXPECT_GE(striche, 1) << "no bar between the columns (build/screenshots/popupmenu.png)";

    // A click through the server on the second column's second entry.
    const QPoint ziel = global(11).center();
    const std::string cmd = "xdotool mousemove " + std::to_string(ziel.x()) + " " + std::to_string(ziel.y()) +
                            " click 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "xdotool failed (scripts/install-deps installs it)";
    EXPECT_TRUE(waitUntil([&] { return !ran.empty(); }, 5000));
    EXPECT_EQ(ran, std::vector<int>{11});
    EXPECT_FALSE(menu.isOpen());

    // The keys through the server: Down takes the first entry, Right the one
    // beside it in the second column, Return chooses it.
    menu.popup(60, 40);
    ASSERT_TRUE(waitUntil([&] { return menu.isOpen() && w->windowHandle()->isExposed(); }, 5000));
    ASSERT_EQ(std::system("xdotool key Down Right Return >/dev/null 2>&1"), 0);
    EXPECT_TRUE(waitUntil([&] { return ran.size() == 2; }, 5000));
    EXPECT_EQ(ran, (std::vector<int>{11, 10}));
    EXPECT_FALSE(menu.isOpen());
}
