/*
 * Binds a letter, with or without Control, to a handler through a QShortcut that the window owns.
 */
#include "ui/shortcut.h"

#include "ui/app.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace ui {

TShortcut::TShortcut(QWidget* window, char key, bool ctrl, std::function<void()> onExecute)
    : OnExecute(std::move(onExecute)) {
    // For a capital letter: 'C' gives Qt::Key_A + 2, that is Qt::Key_C.
    const int k = Qt::Key_A + (key - 'A');
    s_ = new QShortcut(QKeySequence(ctrl ? int(Qt::CTRL) | k : k), window);
    s_->setContext(Qt::WindowShortcut);
    s_->setAutoRepeat(false);
    // OnExecute is read at each activation, so replacing it later takes effect.
    QObject::connect(s_, &QShortcut::activated, [this] {
        if (OnExecute) guarded(OnExecute);
    });
}

TShortcut::~TShortcut() = default; // the window owns the QShortcut

} // namespace ui
