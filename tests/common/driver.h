#pragma once
// Driving windows as a user does: clicks and keys through the window system
// (QTest's QWindow overloads, so that modality and focus apply), pop-up menu
// entries, and scripts that run inside a modal window while it is open.
#include "common/warten.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/popupmenu.h"
#include "ui/qtext.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace drive {

// Shows `form` and makes it the active window, as a user finds it; answers
// its window in the window system, null when it was never exposed.
inline QWindow* zeige(ui::TForm& form) {
    form.setEnabled(true);
    form.Show();
    if (!QTest::qWaitForWindowExposed(&form)) return nullptr;
    form.activateWindow();
    QCoreApplication::processEvents();
    return form.windowHandle();
}

// A click on `c` at `at` (its own coordinates), sent to the window that holds
// it. Without `at`: the middle, or for a radio button or check box, which
// take clicks on their mark and caption only, near the left end.
inline void klicke(const ui::TControl& c, QPoint at = {-1, -1}) {
    QWidget* w = c.widget();
    if (at.x() < 0) {
        const bool schalter = w->inherits("QRadioButton") || w->inherits("QCheckBox");
        at = QPoint(schalter ? std::min(8, c.width() / 2) : c.width() / 2, c.height() / 2);
    }
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, at));
}

// CP1252 text as key presses to whichever control of `fenster` has the focus.
inline void tippe(QWindow* fenster, const std::string& cp1252) {
    for (char c : cp1252) {
        const QString t = ui::qs(std::string(1, c));
        // Qt's key codes of Latin-1 characters are their capitals.
        const Qt::Key key = Qt::Key(t.at(0).toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, fenster, key, t, Qt::NoModifier);
    }
}
inline void taste(QWindow* fenster, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(fenster, k, m);
}
inline void enter(QWindow* fenster) { taste(fenster, Qt::Key_Return); }

// Opens `menu` as the right mouse button over `wo` (at `at`, in `wo`'s
// coordinates) does and clicks the entry with that caption; returns once the
// menu has closed and the events after it ran, so that the entry's command,
// which runs from the event loop, has run (or opened its modal window).
inline void menue(ui::TPopupMenu& menu, QWidget* wo, const std::string& caption, QPoint at = {10, 5}) {
    QContextMenuEvent ev(QContextMenuEvent::Mouse, at, wo->mapToGlobal(at));
    QCoreApplication::sendEvent(wo, &ev);
    QWidget* m = menu.menu();
    ASSERT_TRUE(waitUntil([m] { return m->isVisible(); }, 3000)) << "no pop-up menu for " << caption;
    int hit = -1;
    for (int i = 0; i < menu.count(); ++i)
        if (menu.caption(i) == caption) hit = i;
    ASSERT_GE(hit, 0) << "no menu entry " << caption;
    QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, menu.entryRect(hit).center());
    waitUntil([m] { return !m->isVisible(); }, 3000);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Runs the handler of the entry with that caption, as choosing it does,
// without opening the menu: for commands whose modal window a script waits
// for from the moment of the call.
inline void waehle(ui::TPopupMenu& menu, const std::string& caption) {
    for (int i = 0; i < menu.count(); ++i)
        if (menu.caption(i) == caption) {
            menu.click(i);
            return;
        }
    ADD_FAILURE() << "no menu entry " << caption;
}

// Runs `script` inside `form` once it is shown, after `oeffnen` opened it
// (modally: `oeffnen` returns when it has closed). A script that leaves the
// window open closes it, so that no test hangs. True when the window was
// shown and the script ran; nothing of it outlives the call.
inline bool modal(ui::TForm& form, const std::function<void()>& oeffnen, const std::function<void()>& script) {
    bool lief = false;
    QTimer wache;
    wache.setInterval(0);
    QObject::connect(&wache, &QTimer::timeout, [&] {
        if (lief || !form.isVisible() || !form.windowHandle() || !form.windowHandle()->isExposed()) return;
        wache.stop();
        lief = true;
        struct Zu {
            ui::TForm& f;
            ~Zu() {
                if (f.isVisible()) f.Close();
            }
        } zu{form};
        form.activateWindow();
        script();
    });
    wache.start();
    oeffnen();
    // A window shown without a loop of its own gets its script now.
    if (!lief && form.isVisible()) waitUntil([&] { return lief; }, 5000);
    return lief;
}

} // namespace drive
