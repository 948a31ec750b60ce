/*
 * Tests of the ui layer's message and input dialogs, timer, string grid, edit, memo, check box,
 * form and image. Dialog tests install ui::ScriptedDialogs through a ScopedDialogHandler: answers
 * are taken from its `answers` queue and each box is recorded in `shown`. Other tests drive real
 * Qt widgets with QTest, or wait with spin, which keeps the event loop running so timers and
 * deferred lambdas can fire.
 */
#include "platform/winpath.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/grid.h"
#include "ui/timer.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Busy-waits at least `ms` milliseconds, processing events in slices of at most 5 ms, so timers
// due in that time run before it returns.
void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
} // namespace

TEST(Dialogs, ScriptedHandlerRecordsAndAnswersFromItsQueue) {
    ui::ScriptedDialogs d;
    ui::ScopedDialogHandler scope(&d);
    d.answers = {"No"};
    // The queued "No" is used up here. The next two calls find the queue empty and get the box's
    // default: Yes for Yes/No, OK for OK/Cancel.
    EXPECT_EQ(ui::messageDlg("Frage?", ui::MsgType::Confirmation, ui::mbYesNo), ui::mrNo);
    EXPECT_EQ(ui::messageDlg("Noch einmal?", ui::MsgType::Confirmation, ui::mbYesNo), ui::mrYes); // default
    EXPECT_EQ(ui::messageDlg("Abbrechen?", ui::MsgType::Warning, ui::mbOKCancel), ui::mrOk);
    // Every box is recorded, including those answered by default.
    ASSERT_EQ(d.shown.size(), 3u);
    EXPECT_EQ(d.shown[0].kind, "Confirmation");
    EXPECT_EQ(d.shown[0].text, "Frage?");
    EXPECT_EQ(ui::buttonsText(d.shown[0].buttons), "Yes,No");

    std::string v = "vorgabe";
    // With an empty queue, inputQuery accepts and keeps the given value; the queued "Cancel" makes
    // it return false.
    EXPECT_TRUE(ui::inputQuery("T", "P", v));
    EXPECT_EQ(v, "vorgabe");
    d.answers = {"Cancel"};
    EXPECT_FALSE(ui::inputQuery("T", "P", v));
    std::string file;
    EXPECT_FALSE(ui::openFileDialog("Datei", "MP3|*.mp3", "", file)); // empty queue cancels a file dialog
}

// The real box that ends without a click answers what does nothing (Enter
// still takes the default button: x11/meldung_test).
TEST(Dialogs, ABoxNobodyAnsweredTakesTheAnswerThatDoesNothing) {
    // A button set, and the result expected when the box is closed without a button.
    struct Fall {
        int knoepfe;
        int ohneKlick;
    };
    const Fall faelle[] = {
        {ui::mbYesNo, ui::mrNo},
        {ui::mbYesNoCancel, ui::mrCancel},
        {ui::mbOKCancel, ui::mrCancel},
        {ui::mbOK, ui::mrOk},
        {ui::mbAbort | ui::mbRetry | ui::mbIgnore, ui::mrAbort},
        {ui::mbRetry | ui::mbIgnore, ui::mrIgnore},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(ui::buttonsText(f.knoepfe));
        // The rule is checked on its own first, then through a real box.
        EXPECT_EQ(ui::unansweredResult(f.knoepfe), f.ohneKlick);
        bool gezeigt = false;
        // A zero-delay shot runs only once messageDlg's modal loop is running. It waits up to 3 s
        // for the box to become the active modal widget, then rejects it, as closing the window
        // does. `gezeigt` proves a real box came up, so the result was not produced without one.
        QTimer::singleShot(0, [&gezeigt] {
            QElapsedTimer t;
            t.start();
            while (!QApplication::activeModalWidget() && t.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            gezeigt = box != nullptr;
            if (box) box->done(QDialog::Rejected);
        });
        EXPECT_EQ(ui::messageDlg("Frage?", ui::MsgType::Confirmation, f.knoepfe), f.ohneKlick);
        EXPECT_TRUE(gezeigt);
    }
}

TEST(Timer, EnabledAndIntervalBehaveAsTheClassLibrary) {
    // A 30 ms interval, created disabled.
    ui::TTimer t(30);
    int ticks = 0;
    t.OnTimer = [&] { ++ticks; };
    spin(80);
    EXPECT_EQ(ticks, 0); // created disabled
    t.setEnabled(true);
    spin(200);
    EXPECT_GT(ticks, 0);
    t.setEnabled(false);
    int after = ticks;
    spin(100);
    EXPECT_EQ(ticks, after);
    // Fractional milliseconds round to the nearest whole one: 21.6 gives 22.
    t.setIntervalMs(21.6);
    EXPECT_EQ(t.interval(), 22);
}

TEST(Timer, AnExceptionInAHandlerGoesToTheDefaultErrorHandler) {
    ui::ScriptedDialogs d;
    ui::ScopedDialogHandler scope(&d);
    // Enabled from creation, so it fires within the 100 ms spin.
    ui::TTimer t(5, true);
    t.OnTimer = [&] {
        // Disabled before the throw so the handler runs once, and exactly one error box is
        // recorded.
        t.setEnabled(false);
        throw std::runtime_error("E/A-Fehler 5");
    };
    spin(100);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].kind, "Error");
    EXPECT_EQ(d.shown[0].text, "E/A-Fehler 5");
}

TEST(Grid, CellsAreDataOutsideReadsEmptyAndWritesAreIgnored) {
    // Three columns, two rows; cell and setCell take the column first.
    ui::TStringGrid g(3, 2);
    g.setCell(1, 1, "x");
    EXPECT_EQ(g.cell(1, 1), "x");
    // Out-of-range reads give "", and the out-of-range write does not grow the grid.
    EXPECT_EQ(g.cell(5, 5), "");
    g.setCell(9, 9, "y");
    g.setRowCount(4);
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.cell(1, 1), "x");
    g.setRowCount(1);
    // Shrinking to one row drops row 1, so its text is gone.
    EXPECT_EQ(g.cell(1, 1), "");
}

// A list that keeps its rows' storage reads exactly as one that frees it:
// a row taken back after a shrink is empty in every column, also after the
// column count changed meanwhile.
TEST(Grid, KeptRowsComeBackEmpty) {
    // `kept` keeps the storage of rows removed by shrinking while `plain` frees it. Both get the
    // same calls, and `same` requires equal sizes, a column count's worth of entries in every row
    // and identical cells.
    ui::TStringGrid kept(3, 1), plain(3, 1);
    kept.keepRowStorage(true);
    EXPECT_TRUE(kept.keepsRowStorage());
    EXPECT_FALSE(plain.keepsRowStorage());
    auto both = [&](auto&& f) {
        f(kept);
        f(plain);
    };
    auto same = [&] {
        ASSERT_EQ(kept.rowCount(), plain.rowCount());
        ASSERT_EQ(kept.colCount(), plain.colCount());
        for (int r = 0; r < kept.rowCount(); ++r) {
            ASSERT_EQ(kept.rowRef(r).size(), static_cast<size_t>(kept.colCount()));
            for (int c = 0; c < kept.colCount(); ++c) EXPECT_EQ(kept.cell(c, r), plain.cell(c, r)) << c << "," << r;
        }
    };
    // Fifty filled rows cut to 2 and grown back to 30: rows 2 to 29 must read empty although
    // `kept` still held their old texts.
    both([](ui::TStringGrid& g) {
        g.setRowCount(50);
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < 3; ++c) g.setCell(c, r, "Zelle " + std::to_string(r) + " mit langem Text " + std::to_string(c));
        g.setRowCount(2);
        g.setRowCount(30);
    });
    same();
    EXPECT_EQ(kept.cell(2, 1), "Zelle 1 mit langem Text 2");
    EXPECT_EQ(kept.cell(0, 2), "");
    // Rows are cut while there is one column and taken back after widening to four. A reused row
    // must have four empty cells and must not keep the "x" written in row 29. deleteRow and
    // insertRow leave the count at 60.
    both([](ui::TStringGrid& g) {
        g.setColCount(1);
        g.setCell(0, 29, "x");
        g.setRowCount(1);
        g.setColCount(4);
        g.setRowCount(60);
        g.deleteRow(3);
        g.insertRow(0);
    });
    same();
    EXPECT_EQ(kept.rowCount(), 60);
    kept.keepRowStorage(false);
    // With keeping switched off, shrinking to zero and growing again must still match.
    both([](ui::TStringGrid& g) {
        g.setRowCount(0);
        g.setRowCount(5);
    });
    same();
}

TEST(Grid, AVisibleGridShowsItsData) {
    ui::TForm f("f");
    ui::TStringGrid g(2, 1);
    QTableView* v = g.createView(&f);
    // The 100000 writes are bracketed by beginUpdate and endUpdate; afterwards the view's model
    // must report every row and its text.
    g.beginUpdate();
    g.setRowCount(100000);
    for (int r = 0; r < 100000; ++r) g.setCell(1, r, "Titel " + std::to_string(r));
    g.endUpdate();
    EXPECT_EQ(v->model()->rowCount(), 100000);
    EXPECT_EQ(v->model()->index(99999, 1).data().toString(), "Titel 99999");
    // The single byte 0xD7 comes out as code point U+00D7, so each byte of cell text maps to the
    // code point of the same value.
    g.setCell(0, 5, "\xD7");
    EXPECT_EQ(v->model()->index(5, 0).data().toString(), QString::fromUtf8("\u00D7"));
}

TEST(Controls, TextFromCodeRunsNoChangeHandlerButTypingDoes) {
    ui::TForm f("f");
    ui::TEdit e(&f);
    int changes = 0;
    e.OnChange = [&] { ++changes; };
    e.setText("abc");
    EXPECT_EQ(changes, 0);
    f.show();
    QTest::keyClicks(static_cast<QLineEdit*>(e.widget()), "d");
    EXPECT_EQ(changes, 1);
    // The typed "d" is appended after the text set from code.
    EXPECT_EQ(e.text(), "abcd");
}

TEST(Controls, AnEditOfAHiddenWindowShowsItsLastTextOnceShown) {
    ui::TForm f("f");
    ui::TEdit e(&f);
    // While the window is hidden, text() already returns the latest value and the widget gets it
    // once shown.
    e.setText("erster");
    e.setText("zweiter");
    EXPECT_EQ(e.text(), "zweiter");
    f.show();
    auto* q = static_cast<QLineEdit*>(e.widget());
    EXPECT_EQ(q->text(), "zweiter");
    e.setText("dritter"); // shown: at once
    EXPECT_EQ(q->text(), "dritter");
    f.hide();
    e.setText("vierter");
    f.show();
    EXPECT_EQ(q->text(), "vierter");
    EXPECT_EQ(e.text(), "vierter");
}

TEST(Controls, TheLengthLimitAppliesToTypingOnly) {
    ui::TForm f("f");
    ui::TEdit e(&f);
    e.setMaxLength(3);
    e.setText("abcdef");
    EXPECT_EQ(e.text(), "abcdef");
    e.setText("");
    f.show();
    QTest::keyClicks(static_cast<QLineEdit*>(e.widget()), "wxyz");
    EXPECT_EQ(e.text(), "wxy");
}

// Unlike text, a checked state set from code runs OnClick, but only when the state actually
// changes: the second setChecked(true) runs nothing.
TEST(Controls, CheckedFromCodeRunsTheClickHandler) {
    ui::TForm f("f");
    ui::TCheckBox c(&f);
    int clicks = 0;
    c.OnClick = [&] { ++clicks; };
    c.setChecked(true);
    EXPECT_EQ(clicks, 1);
    c.setChecked(true);
    EXPECT_EQ(clicks, 1);
}

TEST(Controls, MemoTellsAnEmptyLineFromAnEmptyMemo) {
    ui::TForm f("f");
    ui::TMemo m(&f);
    EXPECT_TRUE(m.lines().empty());
    m.add("");
    EXPECT_EQ(m.lines(), std::vector<std::string>{""});
    // The literal is split so that "e" is not read as part of the \xDF escape; those bytes must
    // come back from lines() unchanged.
    m.add("Gr\xFC\xDF" "e");
    EXPECT_EQ(m.lines(), (std::vector<std::string>{"", "Gr\xFC\xDF" "e"}));
    m.clear();
    EXPECT_TRUE(m.lines().empty());
}

TEST(Form, ShowModalEndsWithTheModalResult) {
    ui::TForm f("f");
    // setModalResult, called from the timer inside ShowModal's loop, ends it with that result and
    // hides the form. A plain close gives mrCancel.
    QTimer::singleShot(50, [&] { f.setModalResult(ui::mrOk); });
    EXPECT_EQ(f.ShowModal(), ui::mrOk);
    EXPECT_FALSE(f.isVisible());
    QTimer::singleShot(50, [&] { f.close(); });
    EXPECT_EQ(f.ShowModal(), ui::mrCancel);
}

TEST(Image, TransparentLeavesOutTheBottomLeftPixelsColour) {
    ui::TForm f("f");
    f.resize(40, 20);
    // The bitmap is magenta with one blue pixel at 10,5, so once transparency is on, the green
    // form should show through everywhere but there.
    f.setBackgroundColor(0x00FF00);
    QImage bild(20, 10, QImage::Format_RGB32);
    bild.fill(QColor(255, 0, 255));
    bild.setPixelColor(10, 5, QColor(0, 0, 255));
    const QString datei = QDir::temp().filePath("sonbrix-ui-image-test.bmp");
    ASSERT_TRUE(bild.save(datei, "BMP"));
    ui::TImage image(&f);
    image.setBounds(0, 0, 20, 10);
    // The file is removed right after loading, so the image must hold its own copy of the pixels.
    ASSERT_TRUE(image.loadFromFile(plat::winPath(datei.toStdString())));
    QFile::remove(datei);
    // Colours come back as 0xRRGGBB integers; x = 20 is one past the 20-pixel width and gives -1.
    EXPECT_EQ(image.pixelColor(10, 5), 0x0000FF);
    EXPECT_EQ(image.pixelColor(20, 5), -1);

    EXPECT_EQ(f.grab().toImage().pixelColor(2, 2), QColor(255, 0, 255));
    image.setTransparent(true);
    const QImage gezeichnet = f.grab().toImage();
    EXPECT_EQ(gezeichnet.pixelColor(2, 2), QColor(0, 255, 0));
    EXPECT_EQ(gezeichnet.pixelColor(10, 5), QColor(0, 0, 255));
}

TEST(Image, TheReleaseReportsItsPointAlsoOutsideTheImage) {
    ui::TForm f("f");
    f.resize(100, 60);
    ui::TImage image(&f);
    image.setBounds(10, 10, 20, 20);
    std::vector<QPoint> gedrueckt, bewegt, losgelassen;
    image.OnMouseDown = [&](int x, int y) { gedrueckt.emplace_back(x, y); };
    image.OnMouseMove = [&](int x, int y) { bewegt.emplace_back(x, y); };
    image.OnMouseUp = [&](int x, int y) { losgelassen.emplace_back(x, y); };
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Pressed at form point 15,15, which is 5,5 inside the image placed at 10,10. The move and
    // release at 80,50 lie outside the image but still arrive, relative to the image, as 70,40.
    QTest::mousePress(f.windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(15, 15));
    QTest::mouseMove(f.windowHandle(), QPoint(80, 50));
    QTest::mouseRelease(f.windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(80, 50));
    EXPECT_EQ(gedrueckt, std::vector<QPoint>{QPoint(5, 5)});
    EXPECT_EQ(bewegt, std::vector<QPoint>{QPoint(70, 40)});
    EXPECT_EQ(losgelassen, std::vector<QPoint>{QPoint(70, 40)});
}

// A title of 50 MB: the list draws a bounded prefix of it, so a repaint
// stays quick, and the cell itself keeps every byte.
TEST(StringGrid, AHugeCellIsDrawnAsABoundedPrefix) {
    ui::TForm f("f");
    ui::TStringGrid g(1, 2);
    QTableView* v = g.createView(&f);
    // 50u << 20 is 52,428,800 bytes; the first five become "Titel" so the start of the drawn
    // prefix can be checked.
    std::string huge(50u << 20, 'x');
    huge.replace(0, 5, "Titel");
    g.setCell(0, 0, huge);
    g.setCell(0, 1, "kurz");
    const QString shown = v->model()->index(0, 0).data().toString();
    EXPECT_LE(shown.size(), 10000);
    EXPECT_GE(shown.size(), 1000) << "as much as any row can show";
    EXPECT_TRUE(shown.startsWith("Titel"));
    EXPECT_EQ(v->model()->index(1, 0).data().toString(), "kurz");
    EXPECT_EQ(g.cell(0, 0).size(), huge.size());
    f.resize(400, 200);
    v->resize(400, 200);
    f.show();
    v->repaint();  // lays out the visible cells
}
