// Where windows open: fully on the screen of the main window, centred
// windows in its middle, and a window placed beside the main window that
// another process published.
#include "ui/form.h"
#include "ui/hooks.h"
#include "../platform/tempdir.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Each test gets its own XDG_RUNTIME_DIR, a temporary folder that TearDown swaps back out. It also
// gets the primary screen's free area `a` and a registered 300x200 main window, so every expected
// position is worked out from `a` and not from a fixed screen size.
class Placement : public ::testing::Test {
protected:
    TempDir runtime;
    // The value XDG_RUNTIME_DIR had before; if it stays empty, TearDown unsets the variable
    // instead of restoring it.
    std::string altesRuntime;
    std::unique_ptr<ui::TForm> haupt;
    QRect a;
    void SetUp() override {
        if (const char* r = std::getenv("XDG_RUNTIME_DIR")) altesRuntime = r;
        setenv("XDG_RUNTIME_DIR", runtime.host.c_str(), 1);
        // availableGeometry leaves out panels and docks, so "on the screen" in these tests means
        // inside this rectangle.
        a = QGuiApplication::primaryScreen()->availableGeometry();
        haupt = std::make_unique<ui::TForm>("Haupt");
        haupt->resize(300, 200);
        ui::setMainWindow(haupt.get());
    }
    void TearDown() override {
        haupt.reset();
        ui::setMainWindow(nullptr);
        if (altesRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
        else setenv("XDG_RUNTIME_DIR", altesRuntime.c_str(), 1);
    }
    // Shown, and the window system's answers (the frame) taken in.
    static void zeige(ui::TForm& f) {
        f.Show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void zeigeHaupt(int x, int y) {
        haupt->move(x, y);
        zeige(*haupt);
    }
};

} // namespace

// The window is asked for 100 pixels left of the free area's right edge but is 420 wide, so it
// would stick out past the right and the bottom. It is expected to be pushed back until its
// frame's right and bottom edges lie exactly on those of `a`.
TEST_F(Placement, AWindowBeyondTheBottomRightOpensWhollyOnTheScreen) {
    zeigeHaupt(a.right() - 300, a.bottom() - 200);
    ui::TForm f("Export");
    f.setBoundsRect(a.right() - 100, a.bottom() - 50, 420, 266);
    zeige(f);
    EXPECT_TRUE(a.contains(f.frameGeometry())) << f.x() << "," << f.y();
    EXPECT_EQ(f.frameGeometry().right(), a.right());
    EXPECT_EQ(f.frameGeometry().bottom(), a.bottom());
    // A window that lies on the screen keeps its place.
    f.Hide();
    // A position set while hidden that already fits is left alone, compared as the exact pos().
    f.move(a.x() + 10, a.y() + 20);
    zeige(f);
    EXPECT_EQ(f.pos(), QPoint(a.x() + 10, a.y() + 20));
}

// Too wide and too tall for `a`, it cannot fit at all; the requested 50,50 offset is dropped and
// its top-left corner goes to the free area's top-left.
TEST_F(Placement, AWindowLargerThanTheScreenShowsItsTopLeftCorner) {
    zeigeHaupt(a.x(), a.y());
    ui::TForm f("Gross");
    f.setBoundsRect(a.x() + 50, a.y() + 50, a.width() + 100, a.height() + 40);
    zeige(f);
    EXPECT_EQ(f.pos(), a.topLeft());
}

// centerOnDesktop sets a lasting flag rather than a single move. The later resize to 400x300 is
// still centred at show, and the move to the corner made while hidden is overridden at the next
// show.
TEST_F(Placement, ACentredWindowIsCentredAgainAtEveryShowWithItsSizeThen) {
    zeigeHaupt(a.x(), a.y());
    ui::TForm f("Mitte");
    f.resize(200, 100);
    ui::centerOnDesktop(f);
    EXPECT_TRUE(f.centred());
    // Grown after its creation, as windows do that size themselves.
    f.resize(400, 300);
    zeige(f);
    EXPECT_EQ(f.frameGeometry().center(), a.center());
    f.Hide();
    f.move(a.x(), a.y());
    zeige(f);
    EXPECT_EQ(f.frameGeometry().center(), a.center());
}

TEST_F(Placement, TheMainWindowsPlaceIsPublishedForOtherPrograms) {
    zeigeHaupt(a.x() + 30, a.y() + 40);
    // The published rectangle is the frame geometry, title bar and borders included.
    EXPECT_EQ(ui::publishedMainWindow(), haupt->frameGeometry());
    haupt->move(a.x() + 60, a.y() + 70);
    // Two passes, as in zeige, so the move and the window system's answer to it both reach the
    // publishing code before the check.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::publishedMainWindow(), haupt->frameGeometry());
    // Gone with the window.
    haupt.reset();
    EXPECT_TRUE(ui::publishedMainWindow().isEmpty());
}

struct Nebenfall {
    const char* name;
    // Offsets from `a`'s top-left and the main window's size; the spieler window is requested at
    // 100,100 with size 240x160.
    int x, y, w, h; // the main window, relative to the screen's free area
};

class BesideTheMainWindow : public Placement, public ::testing::WithParamInterface<Nebenfall> {};

// A new window goes beside the main window, wherever that lies, and stays on the screen.
TEST_P(BesideTheMainWindow, DoesNotCoverIt) {
    const Nebenfall& n = GetParam();
    haupt->resize(n.w, n.h);
    zeigeHaupt(a.x() + n.x, a.y() + n.y);
    // Read back through publishedMainWindow, as another process would read it. The ASSERT makes
    // sure that rectangle is the main window's frame before placeBeside works from it.
    const QRect m = ui::publishedMainWindow();
    ASSERT_EQ(m, haupt->frameGeometry());
    ui::TForm spieler("Spieler");
    spieler.setBoundsRect(a.x() + 100, a.y() + 100, 240, 160);
    spieler.placeBeside(m);
    zeige(spieler);
    EXPECT_FALSE(spieler.frameGeometry().intersects(m)) << spieler.x() << "," << spieler.y();
    EXPECT_TRUE(a.contains(spieler.frameGeometry())) << spieler.x() << "," << spieler.y();
}

INSTANTIATE_TEST_SUITE_P(Faelle, BesideTheMainWindow,
                         ::testing::Values(Nebenfall{"LeftTop", 0, 0, 300, 200},
                                           Nebenfall{"RightEdge", 500, 100, 300, 200},
                                           Nebenfall{"FullWidthOnTop", 0, 0, 800, 200},
                                           Nebenfall{"FullWidthAtTheBottom", 0, 400, 800, 200}),
                         [](const auto& i) { return std::string(i.param.name); });

// The main window fills the whole free area, so no spot beside it exists. placeBeside must then
// leave the requested top-left, checked on geometry() (the client area), at 100,100.
TEST_F(Placement, WhereNothingIsFreeTheWindowKeepsItsPlaceOnTheScreen) {
    haupt->resize(a.width(), a.height());
    zeigeHaupt(a.x(), a.y());
    ui::TForm spieler("Spieler");
    spieler.setBoundsRect(a.x() + 100, a.y() + 100, 240, 160);
    spieler.placeBeside(ui::publishedMainWindow());
    zeige(spieler);
    EXPECT_EQ(spieler.geometry().topLeft(), QPoint(a.x() + 100, a.y() + 100));
}
