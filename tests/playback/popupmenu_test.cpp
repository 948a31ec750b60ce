// The pop-up menu of ui/: entries in order, opened at a point, chosen by a
// click or by the keys; the handler runs once the menu has closed. An entry
// can begin a second column behind a vertical bar.
#include "common/warten.h"
#include "ui/popupmenu.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Every wait in these tests uses the same 3000 limit, passed to waitUntil with the predicate.
bool waitFor(const std::function<bool()>& p) { return waitUntil(p, 3000); }

// Opens the menu at (x, y), which defaults to (100, 100), and fails the test if isOpen() never
// turns true.
void oeffne(ui::TPopupMenu& m, int x = 100, int y = 100) {
    m.popup(x, y);
    ASSERT_TRUE(waitFor([&] { return m.isOpen(); }));
}

TEST(PopupMenu, AClickedEntryRunsItsHandlerAfterTheMenuClosed) {
    ui::TPopupMenu m;
    std::vector<std::string> ran;
    m.add("Abspielen", [&] { ran.push_back("a"); });
    m.add("MP3 vorh\xF6ren", [&] { ran.push_back("v"); });
    // Inserting at index 1 moves the second entry to index 2, so the order is a, z, v. The two
    // caption checks below confirm this.
    m.insert(1, "Zu Playlist hinzuf\xFCgen", [&] { ran.push_back("z"); });
    ASSERT_EQ(m.count(), 3);
    EXPECT_EQ(m.caption(1), "Zu Playlist hinzuf\xFCgen");
    EXPECT_EQ(m.caption(2), "MP3 vorh\xF6ren");

    oeffne(m);
    // Entry 2 is now the second entry that was added, so the click should record "v".
    QTest::mouseClick(m.menu(), Qt::LeftButton, Qt::NoModifier, m.entryRect(2).center());
    EXPECT_FALSE(m.isOpen());
    EXPECT_TRUE(ran.empty()) << "the handler waits for the event loop";
    EXPECT_TRUE(waitFor([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, std::vector<std::string>{"v"});

    oeffne(m);
    // From no choice, the first Down selects entry 0 and the second selects entry 1, which is the
    // inserted "z".
    QTest::keyClick(m.menu(), Qt::Key_Down);
    QTest::keyClick(m.menu(), Qt::Key_Down);
    QTest::keyClick(m.menu(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran.back(), "z");

    oeffne(m);
    QTest::keyClick(m.menu(), Qt::Key_Up);
    QTest::keyClick(m.menu(), Qt::Key_Enter);
    EXPECT_TRUE(waitFor([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran.back(), "v") << "Up from nothing chosen takes the last entry";

    // A fresh opening starts with nothing chosen again, even though the last choice was entry 2.
    oeffne(m);
    QTest::keyClick(m.menu(), Qt::Key_Return);
    EXPECT_TRUE(m.isOpen()) << "Return with no entry chosen does nothing";
    QTest::keyClick(m.menu(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !m.isOpen(); }));
    // Flushes any handler that might still be queued, so the count below shows that nothing was
    // run.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.size(), 3u) << "a closed menu runs nothing";
}

TEST(PopupMenu, TheReleaseOfTheOpeningPressChoosesNothing) {
    ui::TPopupMenu m;
    int ran = 0;
    m.add("Abspielen", [&] { ++ran; });
    oeffne(m);
    // The right button's release arrives without a press inside the menu.
    QTest::mouseRelease(m.menu(), Qt::RightButton, Qt::NoModifier, m.entryRect(0).center());
    // Lets a queued handler run, if one were queued, before the menu and the counter are checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.isOpen());
    EXPECT_EQ(ran, 0);
    // Dragged onto the entry first, the release chooses it.
    QTest::mouseMove(m.menu(), m.entryRect(0).center());
    QTest::mouseRelease(m.menu(), Qt::RightButton, Qt::NoModifier, m.entryRect(0).center());
    EXPECT_TRUE(waitFor([&] { return ran == 1; }));
    EXPECT_FALSE(m.isOpen());
}

TEST(PopupMenu, ABreakStartsASecondColumnBehindAVerticalBar) {
    ui::TPopupMenu m;
    std::vector<int> ran;
    const char* captions[] = {"Abspielen (=Doppelklick)", "Alle markieren", "MP3 l\xF6schen",
                              "Verzeichnis im Explorer \xF6" "ffnen", "Suchergebnis drucken"};
    // Each handler captures its own i, so ran records the entry's index from before the insert at
    // 0.
    for (int i = 0; i < 5; ++i) m.add(captions[i], [&ran, i] { ran.push_back(i); });
    // The break falls on the fourth entry that was added. After "Vorne" goes in front, the columns
    // are entries 0 to 3 and entries 4 to 5.
    m.setColumnBreak(3);
    m.insert(0, "Vorne", [&] { ran.push_back(-1); });
    ASSERT_TRUE(m.columnBreak(4)) << "the break moves with its entry";
    EXPECT_FALSE(m.columnBreak(3));

    oeffne(m);
    // a and last1 are the first and last entries of the left column; b and c are the two entries
    // of the right column.
    const QRect a = m.entryRect(0), last1 = m.entryRect(3), b = m.entryRect(4), c = m.entryRect(5);
    EXPECT_EQ(a.left(), last1.left());
    EXPECT_GT(last1.top(), a.top());
    EXPECT_EQ(b.top(), a.top()) << "the second column starts at the top";
    EXPECT_EQ(c.left(), b.left());
    // Entries in a column follow each other with no gap between them.
    EXPECT_EQ(c.top(), b.bottom() + 1);
    EXPECT_GT(b.left(), a.right() + 2) << "room for the bar";
    EXPECT_EQ(a.width(), last1.width()) << "a column is as wide as its widest entry";
    // The left column has four entries and the right one has two, so the menu's height follows the
    // left column plus at most 20 for the frame.
    EXPECT_LE(m.menu()->height(), m.entryRect(3).bottom() + 20) << "the height of the longer column";

    // The bar: a line of a colour of its own between the columns, all down
    // the first column (inside the menu's frame).
    const QImage bild = m.menu()->grab().toImage();
    // The background colour is sampled 2 px inside entry 0, away from any bar.
    const QColor grund = bild.pixelColor(a.right() - 2, a.center().y());
    int striche = 0;
    for (int x = a.right() + 1; x < b.left(); ++x) {
        bool durchgehend = true;
        // The y range stops 2 px short at each end, so the frame edges do not break the run.
        for (int y = a.top() + 2; y <= last1.bottom() - 2; ++y)
            if (bild.pixelColor(x, y) == grund) durchgehend = false;
        if (durchgehend) ++striche;
    }
    EXPECT_GE(striche, 1) << "no vertical bar between the columns";

    // Right and Left change columns at the same height; Down runs on.
    QTest::keyClick(m.menu(), Qt::Key_Down);  // Vorne
    QTest::keyClick(m.menu(), Qt::Key_Down);  // Abspielen
    QTest::keyClick(m.menu(), Qt::Key_Right); // Suchergebnis drucken (row 1)
    QTest::keyClick(m.menu(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return ran.size() == 1; }));
    EXPECT_EQ(ran.back(), 4);

    oeffne(m);
    // End selects entry 5, the second row of the right column. Left keeps that row and lands on
    // entry 1.
    QTest::keyClick(m.menu(), Qt::Key_End);   // Suchergebnis drucken
    QTest::keyClick(m.menu(), Qt::Key_Left);  // Abspielen
    QTest::keyClick(m.menu(), Qt::Key_Down);  // Alle markieren
    QTest::keyClick(m.menu(), Qt::Key_Down);  // MP3 loeschen
    // Row 3 has no entry in the two-row right column, so the move lands on entry 5, the column's
    // last entry. Its handler records 4.
    QTest::keyClick(m.menu(), Qt::Key_Right); // the shorter column's last entry
    QTest::keyClick(m.menu(), Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran.back(), 4);

    oeffne(m);
    // Entry 4 heads the right column; it was added as index 3.
    QTest::mouseClick(m.menu(), Qt::LeftButton, Qt::NoModifier, m.entryRect(4).center());
    ASSERT_TRUE(waitFor([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran.back(), 3);
}

TEST(PopupMenu, OpensAtThePointAndMovesOnlyToFitTheScreen) {
    ui::TPopupMenu m;
    m.add("Suchergebnis exportieren", [] {});
    m.add("Spieldauer ausrechnen", [] {});
    oeffne(m, 40, 50);
    // When the menu fits on the screen, its top-left corner is exactly the requested point.
    EXPECT_EQ(m.menu()->pos(), QPoint(40, 50));
    m.menu()->close();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    oeffne(m, screen.right() - 2, screen.bottom() - 2);
    const QRect g = m.menu()->frameGeometry();
    EXPECT_LE(g.right(), screen.right());
    EXPECT_LE(g.bottom(), screen.bottom());
    // Together with the right-edge check, this allows only the smallest shift. With a screen right
    // edge of 1919 and a width of 200, the left edge must fall between 1717 and 1720.
    EXPECT_GT(g.left(), screen.right() - 2 - g.width() - 1);
    m.menu()->close();
}

TEST(PopupMenu, AnEmptyMenuDoesNotOpen) {
    ui::TPopupMenu m;
    m.popup(100, 100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m.isOpen());
    // An index with no entry gives a null rectangle.
    EXPECT_TRUE(m.entryRect(0).isNull());
}

TEST(PopupMenu, APressOutsideClosesItWithoutRunningAnything) {
    ui::TPopupMenu m;
    int ran = 0;
    m.add("Abspielen", [&] { ++ran; });
    oeffne(m);
    // The point is 30 px past the menu's right edge, in the menu's own coordinates, so it lies
    // outside the menu.
    QTest::mousePress(m.menu(), Qt::LeftButton, Qt::NoModifier, QPoint(m.menu()->width() + 30, 5));
    EXPECT_TRUE(waitFor([&] { return !m.isOpen(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);
}

} // namespace
