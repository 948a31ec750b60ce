/*
 * Tests Tstatusframe, the progress window, and its two time-formatting functions. The fixture
 * creates and shows the window and points its uhr clock at `now`, in seconds. Tests move time
 * forward by setting `now` between calls to pos(done, total, file, flag). pos updates the counts,
 * the gauge, the percentage in the application title, the rates and the remaining-time estimate.
 * It returns false once the user has aborted.
 */
#include "app/statusframe_unit.h"
#include "app_fixture.h"
#include "ui/app.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class StatusWindow : public ProgramFolder {
protected:
    double now = 0;
    void SetUp() override {
        ProgramFolder::SetUp();
        statusframe = new Tstatusframe();
        // The window reads the time only through this function, so each test controls exactly how
        // much time passes.
        statusframe->uhr = [this] { return now; };
        statusframe->Show();
    }
    void TearDown() override {
        // The pointer is set to null after the delete, so nothing later sees a deleted window.
        delete statusframe;
        statusframe = nullptr;
        ProgramFolder::TearDown();
    }
    Tstatusframe& s() { return *statusframe; }
};

TEST_F(StatusWindow, ALoopShowsCountsAndThePercentageInTheTitle) {
    std::string at420;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(s().pos(i, 1000, "Z:\\mp3\\lied" + std::to_string(i) + ".mp3", false));
        // 420 of 1000 is 42 %.
        if (i == 420) at420 = ui::applicationTitle();
    }
    EXPECT_EQ(at420, "Sonbrix (42%)");
    // 999 of 1000 is 99.9 %, which rounds to 100 %, and at 100 % the title loses its percentage.
    EXPECT_EQ(ui::applicationTitle(), "Sonbrix"); // 999 of 1000 rounds to 100 %
    EXPECT_EQ(s().zahl1->caption(), "1000");
    EXPECT_EQ(s().zahl2->caption(), "999");
    EXPECT_EQ(s().zahl3->caption(), "1");
    EXPECT_EQ(s().aktuelledatei->caption(), "lied999.mp3");
    EXPECT_EQ(s().Gauge1->progress(), 999);
}

TEST_F(StatusWindow, TheFirstStepShowsZeroPercentAndNoRates) {
    s().pos(0, 10, "a.mp3", false);
    EXPECT_EQ(ui::applicationTitle(), "Sonbrix (0%)");
    EXPECT_EQ(s().zahl1->caption(), "10");
    EXPECT_EQ(s().zahl2->caption(), "0");
    EXPECT_EQ(s().zahl3->caption(), "10");
    // No time has passed at the first step, so there is no rate to show.
    EXPECT_EQ(s().zahl4->caption(), "--");
    EXPECT_EQ(s().zahl5->caption(), "--");
    EXPECT_EQ(s().zahl6->caption(), "--");
}

TEST_F(StatusWindow, LinearEstimate) {
    s().pos(0, 1000, "a", false);
    now = 50;
    s().pos(250, 1000, "a", false);
    // 50 s for 250 files is 0.2 s per file, and 250 files in 50 s is 300 a minute. The remaining
    // 750 files × 0.2 s is 150 s, shown as 00:02:30.
    EXPECT_EQ(s().zahl4->caption(), "200.00 ms"); // 0.2 s in the largest unit below 1 s
    EXPECT_EQ(s().zahl5->caption(), "300");
    EXPECT_EQ(s().zahl6->caption(), "00:02:30 (lin.)");
    EXPECT_EQ(s().speed->progress(), 300);
}

TEST_F(StatusWindow, QuadraticEstimate) {
    s().pos(0, 350, "a", true);
    now = 40;
    // With the flag set, the same kind of step gives an estimate labelled "exp." instead of
    // "lin.".
    s().pos(250, 350, "a", true);
    EXPECT_EQ(s().zahl6->caption(), "00:03:18 (exp.)");
}

TEST_F(StatusWindow, StatisticsAfterThirtySecondsNeedMoreThanTenFiles) {
    s().pos(0, 1000, "a", false);
    now = 40;
    s().pos(10, 1000, "a", false);
    // After 40 s, 10 files are not enough for statistics.
    EXPECT_EQ(s().zahl4->caption(), "--");
    s().pos(20, 1000, "a", false);
    // 20 files are enough: 40 s / 20 = 2 s per file.
    EXPECT_EQ(s().zahl4->caption(), "2.00 s");
}

// Wherever it stood, every show puts it in the middle of the screen.
TEST_F(StatusWindow, OpensCentredOnTheDesktop) {
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    QCoreApplication::processEvents();
    // A difference of 1 pixel is allowed for rounding when the centre is computed.
    EXPECT_LE((s().frameGeometry().center() - a.center()).manhattanLength(), 1) << s().frameGeometry().x();
    s().Hide();
    s().move(a.left() + 3, a.top() + 5);
    s().Show();
    QCoreApplication::processEvents();
    EXPECT_LE((s().frameGeometry().center() - a.center()).manhattanLength(), 1) << s().frameGeometry().x();
}

TEST(StatusTexts, TimesInTheirUnits) {
    // 3 days and 2 hours gives "03d 02:00:00".
    EXPECT_EQ(restzeittext(3 * 86400 + 2 * 3600), "03d 02:00:00");
    EXPECT_EQ(restzeittext(59), "00:00:59");
    // The largest unit below one second is chosen: 0.0125 s becomes 12.50 ms.
    EXPECT_EQ(dauertext(0.0125), "12.50 ms");
    EXPECT_EQ(dauertext(0.0000025), "2.50 us");
    EXPECT_EQ(dauertext(3e-12), "3.00 ps");
}

TEST_F(StatusWindow, ClosingAbortsAtTheNextStep) {
    EXPECT_TRUE(s().pos(0, 10, "a", false));
    // Clicking Abbruch hides the window; the next pos returns false, the action text goes back to
    // "--" and the title loses its percentage.
    QTest::mouseClick(s().Abbruch->widget(), Qt::LeftButton);
    EXPECT_FALSE(s().isVisible());
    EXPECT_FALSE(s().pos(1, 10, "a", false));
    EXPECT_EQ(s().aktion->caption(), "--");
    EXPECT_EQ(ui::applicationTitle(), "Sonbrix");
}

TEST_F(StatusWindow, ALogKeepsTheWindowOpenAndSurvivesTheRunsPasses) {
    s().pos(0, 10, "a", false);
    s().addlog("Z:\\x\\a.mp3", "(E100) Fehler");
    s().pos(1, 10, "a", false); // a second pass of the same run
    // addlog adds three lines: the file, the message after ">", and a blank line.
    EXPECT_EQ(s().log_memo->lines(), (std::vector<std::string>{"Z:\\x\\a.mp3", ">(E100) Fehler", ""}));
    s().closeframe();
    // While the log has lines, closeframe keeps the window open.
    EXPECT_TRUE(s().isVisible());
    s().pos(0, 5, "b", false); // the next run
    // A step at 0 starts a new run and clears the log, so the next closeframe hides the window.
    EXPECT_TRUE(s().log_memo->lines().empty());
    s().closeframe();
    EXPECT_FALSE(s().isVisible());
}

TEST_F(StatusWindow, TheActivityDotChangesOnEveryFifthStep) {
    std::vector<bool> green;
    for (int i = 0; i < 11; ++i) {
        s().pos(i, 100, "a", false);
        green.push_back(s().gruenerpunkt->visible());
    }
    // The dot is shown for steps 0–4, hidden for 5–9, and shown again at 10.
    EXPECT_EQ(green, (std::vector<bool>{true, true, true, true, true, false, false, false, false, false, true}));
}

TEST_F(StatusWindow, ActionTextIsPaddedAndIgnoredWhileHidden) {
    s().setaktion("Daten einlesen");
    // The action text is padded with spaces to 100 characters (14 + 86).
    EXPECT_EQ(s().aktion->caption(), "Daten einlesen" + std::string(86, ' '));
    s().Hide();
    s().setaktion("anders");
    // While the window is hidden, setaktion leaves the caption as it was.
    EXPECT_EQ(s().aktion->caption().substr(0, 14), "Daten einlesen");
}
