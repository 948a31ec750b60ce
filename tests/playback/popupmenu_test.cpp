// The pop-up menu of ui/: entries in order, opened at a point, chosen by a
// click or by the keys; the handler runs once the menu has closed.
#include "common/warten.h"
#include "ui/popupmenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool waitFor(const std::function<bool()>& p) { return waitUntil(p, 3000); }

TEST(PopupMenu, AClickedEntryRunsItsHandlerAfterTheMenuClosed) {
    ui::TPopupMenu m;
    std::vector<std::string> ran;
    m.add("Abspielen", [&] { ran.push_back("a"); });
    m.add("MP3 vorh\xF6ren", [&] { ran.push_back("v"); });
    m.insert(1, "Zu Playlist hinzuf\xFCgen", [&] { ran.push_back("z"); });
    ASSERT_EQ(m.count(), 3);
    EXPECT_EQ(m.caption(1), "Zu Playlist hinzuf\xFCgen");
    EXPECT_EQ(m.menu()->actions().at(2)->text(), QString::fromUtf8("MP3 vorhören"));

    m.popup(100, 100);
    ASSERT_TRUE(waitFor([&] { return m.isOpen(); }));
    QAction* a = m.menu()->actions().at(2);
    QTest::mouseClick(m.menu(), Qt::LeftButton, Qt::NoModifier, m.menu()->actionGeometry(a).center());
    EXPECT_TRUE(waitFor([&] { return !ran.empty(); }));
    EXPECT_FALSE(m.isOpen());
    EXPECT_EQ(ran, std::vector<std::string>{"v"});

    m.popup(100, 100);
    ASSERT_TRUE(waitFor([&] { return m.isOpen(); }));
    QTest::keyClick(m.menu(), Qt::Key_Down);
    QTest::keyClick(m.menu(), Qt::Key_Down);
    QTest::keyClick(m.menu(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran.back(), "z");

    m.popup(100, 100);
    ASSERT_TRUE(waitFor([&] { return m.isOpen(); }));
    QTest::keyClick(m.menu(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !m.isOpen(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.size(), 2u) << "a closed menu runs nothing";
}

} // namespace
