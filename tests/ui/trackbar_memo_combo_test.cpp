// The track bar, the memo's change handler and the combo box's typing limit:
// changes from code run no handler, the user's changes do.
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/trackbar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>

#include <gtest/gtest.h>

// Range 1..5, starting at 1. setPosition(9) is clamped to the maximum, 5, and neither call from
// code runs OnChange. The Left key then moves the slider down one step, 5 to 4, and runs OnChange
// exactly once.
TEST(TrackBar, PositionFromCodeRunsNoHandlerAndStaysInTheRange) {
    ui::TForm f("f");
    ui::TTrackBar t(&f, 1, 5, 1);
    int changes = 0;
    t.OnChange = [&] { ++changes; };
    t.setPosition(4);
    t.setPosition(9);
    EXPECT_EQ(t.position(), 5);
    EXPECT_EQ(changes, 0);
    f.show();
    t.widget()->setFocus();
    QTest::keyClick(t.widget(), Qt::Key_Left);
    EXPECT_EQ(t.position(), 4);
    EXPECT_EQ(changes, 1);
}

// setText, add and clear are all changes from code and run nothing. The single typed "x" counts
// once. lines() then holds only "x", so clear left no empty line behind.
TEST(Controls, MemoRunsItsChangeHandlerForTypingOnly) {
    ui::TForm f("f");
    ui::TMemo m(&f);
    int changes = 0;
    m.OnChange = [&] { ++changes; };
    m.setText("a\r\nb");
    m.add("c");
    m.clear();
    EXPECT_EQ(changes, 0);
    f.show();
    QTest::keyClicks(static_cast<QPlainTextEdit*>(m.widget()), "x");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m.lines(), std::vector<std::string>{"x"});
}

// Every case starts from a memo that held a line and was cleared. This checks that empty leading
// lines added afterwards each become their own document block and are not merged into the cleared
// state.
TEST(Controls, MemoShowsEveryAddedLineEmptyLeadingOnesToo) {
    const std::vector<std::vector<std::string>> faelle = {
        {"", "zwei"}, {"", "", "drei"}, {"", ""}, {"eins", "", "drei"}, {""}, {"eins"}};
    for (const auto& zeilen : faelle) {
        ui::TForm f("f");
        ui::TMemo m(&f);
        m.add("weg");
        m.clear();
        for (const std::string& z : zeilen) m.add(z);
        std::vector<std::string> gezeigt;
        const QTextDocument* doc = static_cast<QPlainTextEdit*>(m.widget())->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) gezeigt.push_back(b.text().toStdString());
        EXPECT_EQ(gezeigt, zeilen);
        EXPECT_EQ(m.lines(), zeilen);
    }
}

TEST(Controls, TheComboBoxLengthLimitAppliesToTypingOnly) {
    ui::TForm f("f");
    // The second argument makes the combo box editable, which gives it the lineEdit typed into
    // below.
    ui::TComboBox c(&f, true);
    c.setMaxLength(3);
    c.setText("abcdef");
    EXPECT_EQ(c.text(), "abcdef");
    c.setText("");
    f.show();
    QTest::keyClicks(static_cast<QComboBox*>(c.widget())->lineEdit(), "wxyz");
    EXPECT_EQ(c.text(), "wxy");
}
