// Who deletes a control's wrapper and its widget, and what happens to the one
// that is left when the other goes first. Under the sanitizer build a use of
// a freed wrapper or a widget left behind fails these tests.
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/paintbox.h"
#include "ui/trackbar.h"

#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One kind of control: made on a parent with a handler that counts, and the
// user's action that runs the handler.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<ui::TControl>(QWidget* parent, int& runs)> make;
    std::function<void(QWidget* w)> act;
};

void klick(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> k = {
        {"Button",
         [](QWidget* p, int& runs) {
             auto b = std::make_unique<ui::TButton>(p, "OK");
             b->OnClick = [&runs] { ++runs; };
             return b;
         },
         klick},
        {"Label",
         [](QWidget* p, int& runs) {
             auto l = std::make_unique<ui::TLabel>(p, "Titel:");
             l->OnClick = [&runs] { ++runs; };
             return l;
         },
         klick},
        {"Image",
         [](QWidget* p, int& runs) {
             auto i = std::make_unique<ui::TImage>(p);
             i->OnMouseDown = [&runs](int, int) { ++runs; };
             i->OnClick = [&runs] { ++runs; };
             return i;
         },
         klick},
        {"Edit",
         [](QWidget* p, int& runs) {
             auto e = std::make_unique<ui::TEdit>(p);
             e->OnChange = [&runs] { ++runs; };
             e->OnKeyPress = [&runs](char&) { ++runs; };
             return e;
         },
         [](QWidget* w) { QTest::keyClicks(w, "a"); }},
        {"CheckBox",
         [](QWidget* p, int& runs) {
             auto c = std::make_unique<ui::TCheckBox>(p, "An");
             c->OnClick = [&runs] { ++runs; };
             return c;
         },
         klick},
        {"TrackBar",
         [](QWidget* p, int& runs) {
             auto t = std::make_unique<ui::TTrackBar>(p, 0, 10, 5);
             t->OnMouseDown = [&runs] { ++runs; };
             t->OnChange = [&runs] { ++runs; };
             return t;
         },
         klick},
    };
    return k;
}

} // namespace

TEST(Ownership, AControlWithoutAParentDeletesItsWidgetWithItself) {
    auto bild = std::make_unique<ui::TImage>(nullptr);
    auto label = std::make_unique<ui::TLabel>(nullptr, "frei");
    QPointer<QWidget> bildWidget = bild->widget(), labelWidget = label->widget();
    ASSERT_TRUE(bildWidget && labelWidget);
    bild.reset();
    label.reset();
    EXPECT_TRUE(bildWidget.isNull());
    EXPECT_TRUE(labelWidget.isNull());
}

TEST(Ownership, AWidgetWithAParentOutlivesItsWrapperAndItsEventsRunNothing) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        ui::TForm f("f");
        f.resize(200, 100);
        int runs = 0;
        auto c = k.make(&f, runs);
        c->setBounds(10, 10, 80, 24);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        QPointer<QWidget> w = c->widget();
        k.act(w);
        ASSERT_GT(runs, 0) << "the handler runs while the wrapper lives";

        runs = 0;
        c.reset();
        ASSERT_FALSE(w.isNull()) << "the parent keeps the widget";
        EXPECT_EQ(w->parentWidget(), &f);
        k.act(w);
        w->repaint();
        EXPECT_EQ(runs, 0);
    }
}

TEST(Ownership, AParentlessPictureThatIsShownRunsItsHandlersWhileItsWrapperLives) {
    // The main window's hidden picture holders: the widget's mouse handlers
    // reach the wrapper, which deletes the widget when it goes.
    auto bild = std::make_unique<ui::TImage>(nullptr);
    int runs = 0;
    bild->OnMouseDown = [&runs](int, int) { ++runs; };
    bild->setBounds(0, 0, 20, 20);
    bild->show();
    QPointer<QWidget> w = bild->widget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    klick(w);
    EXPECT_EQ(runs, 1);
    bild.reset();
    EXPECT_TRUE(w.isNull());
}

TEST(Ownership, AWrapperWhoseWidgetWentWithItsParentIsDeletedWithoutTouchingIt) {
    auto f = std::make_unique<ui::TForm>("f");
    int runs = 0;
    std::vector<std::unique_ptr<ui::TControl>> controls;
    for (const Kind& k : kinds()) controls.push_back(k.make(f.get(), runs));
    controls.push_back(std::make_unique<ui::TPaintBox>(f.get()));
    std::vector<QPointer<QWidget>> widgets;
    for (auto& c : controls) widgets.emplace_back(c->widget());
    f.reset();
    for (auto& w : widgets) EXPECT_TRUE(w.isNull());
    controls.clear(); // the sanitizer build reports any touch of a freed widget
    EXPECT_EQ(runs, 0);
}
