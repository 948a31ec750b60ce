// The combo box styles the search box switches between, typed into through
// the window system.
#include "ui/controls.h"

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

// A combo box on a shown form. The fixture counts every OnChange call and records every character
// that reaches OnKeyPress, including those the handler swallows.
class ComboStyles : public ::testing::Test {
protected:
    QWidget form;
    ui::TComboBox* box = nullptr;
    int changes = 0;
    std::string pressed;

    void SetUp() override {
        form.resize(300, 60);
        box = new ui::TComboBox(&form, true);
        box->setBounds(4, 4, 200, 22);
        box->OnChange = [this] { ++changes; };
        box->OnKeyPress = [this](char& c) {
            pressed += c;
            if (c == '!') c = 0; // swallowed
        };
        form.show();
        // Keys sent through the window system reach the box only if the window is exposed, active,
        // and the box has focus.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        box->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override { delete box; }
    void type(const char* keys) {
        // Each character is sent to the form's native window, so it travels the same route as a
        // real key press to the focused box.
        for (const char* k = keys; *k; ++k) QTest::keyClick(form.windowHandle(), *k);
    }
};

// '!' reaches OnKeyPress but is swallowed, so only three characters change the text, giving three
// OnChange calls and a cursor at 3. Setting the cursor to 1 makes the next key insert there.
TEST_F(ComboStyles, SimpleStyleIsAnEditFieldThatKeepsItsTextAcrossEditStyles) {
    box->setStyle(ui::TComboBox::csSimple);
    EXPECT_EQ(box->style(), ui::TComboBox::csSimple);
    type("ab!c");
    EXPECT_EQ(box->text(), "abc");
    EXPECT_EQ(pressed, "ab!c");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(box->selStart(), 3);
    box->setSelStart(1);
    type("x");
    EXPECT_EQ(box->text(), "axbc");
    box->setStyle(ui::TComboBox::csDropDown);
    EXPECT_EQ(box->text(), "axbc");
}

// A drop-down list keeps no free text. setText picks the item that matches regardless of case
// ("two" gives "Two"), and with no match the text is empty.
TEST_F(ComboStyles, ADropDownListShowsOnlyItsItemsAndBackToSimpleStillTypes) {
    type("old");
    box->setStyle(ui::TComboBox::csDropDownList);
    EXPECT_EQ(box->text(), "");
    box->addItem("One");
    box->addItem("Two");
    box->setText("two");
    EXPECT_EQ(box->text(), "Two");
    box->setText("three");
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(box->selStart(), 0);

    box->setStyle(ui::TComboBox::csSimple);
    box->clearItems();
    // Going back to csSimple gives the box a new edit field, which needs focus again before typed
    // keys reach it.
    box->setFocus();
    QCoreApplication::processEvents();
    changes = 0;
    pressed.clear();
    type("new");
    EXPECT_EQ(box->text(), "new");
    EXPECT_EQ(changes, 3); // the new edit field reports its changes too
    EXPECT_EQ(pressed, "new");
}

// In a drop-down list the Down key picks an item, which must count as a change and fill the text.
TEST_F(ComboStyles, ChoosingWithTheKeyboardInADropDownListIsAChange) {
    box->setStyle(ui::TComboBox::csDropDownList);
    box->addItem("One");
    box->addItem("Two");
    box->setFocus();
    QCoreApplication::processEvents();
    changes = 0;
    QTest::keyClick(form.windowHandle(), Qt::Key_Down);
    EXPECT_GE(changes, 1);
    EXPECT_FALSE(box->text().empty());
}
