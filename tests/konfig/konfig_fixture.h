#pragma once
// Every window of the program in a private program folder, the main window
// shown, and the settings dialog driven through its real controls: tabs,
// clicks and keys through the window system, its messages read from the
// dialog handler.
#include "app/albenexplorer_unit.h"
#include "app/sonbrixkonfig_unit.h"
#include "common/driver.h"
#include "mp3info/tagobjects.h"
#include "skin/skin_fixture.h"

#include <QListWidget>

class KonfigDialog : public SkinWindow {
protected:
    Tsonbrixkonfig* k = nullptr;

    void SetUp() override {
        newtagobjects();
        SkinWindow::SetUp();
        k = sonbrixkonfig;
    }
    void TearDown() override {
        SkinWindow::TearDown();
        freetagobjects();
    }

    QWindow* dlg() const { return k->windowHandle(); }

    // Opens the dialog as the settings button does and runs `script` in it.
    bool oeffne(const std::function<void()>& script) {
        return drive::modal(*k, [this] { k->anzeigen(); }, script);
    }
    // Chooses a page by a click on its tab.
    void seite(int i) {
        const QRect r = k->PageControl1->tabRect(i);
        QTest::mouseClick(dlg(), Qt::LeftButton, Qt::NoModifier,
                          k->PageControl1->widget()->mapTo(k, r.center()));
        QCoreApplication::processEvents();
        ASSERT_EQ(k->PageControl1->activePageIndex(), i);
    }
    // Replaces the text of an edit or spin box as a user does: click, select
    // all, delete, type.
    void eingeben(const ui::TControl& c, const std::string& text) {
        drive::klicke(c);
        QTest::keyClick(dlg(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dlg(), Qt::Key_Delete);
        drive::tippe(dlg(), text);
    }
    void klicke(const ui::TControl& c) { drive::klicke(c); }
    void doppelklicke(ui::TListBox& liste, int zeile) {
        auto* lw = static_cast<QListWidget*>(liste.widget());
        const QPoint p = lw->viewport()->mapTo(k, lw->visualItemRect(lw->item(zeile)).center());
        QTest::mouseDClick(dlg(), Qt::LeftButton, Qt::NoModifier, p);
        QCoreApplication::processEvents();
    }
    int zeileMit(const ui::TListBox& liste, const std::string& text) const {
        for (int i = 0; i < liste.count(); ++i)
            if (liste.item(i) == text) return i;
        return -1;
    }
};
