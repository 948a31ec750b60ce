/*
 * Attaches behaviour that the controls lack to an existing widget or form. A key-press or
 * mouse-move hook is a QObject child of the widget: it holds the handler and filters the widget's
 * events, so Qt frees it with the widget. The border functions set window flags and then pin the
 * size the form has at that moment.
 */
#include "ui/hooks.h"

#include "ui/app.h"
#include "ui/form.h"
#include "ui/keys.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

namespace {

// Owns the handler for as long as the control lives.
class KeyPressHook : public QObject {
public:
    KeyPressHook(QWidget* w, KeyPressHandler h) : QObject(w), handler_(std::move(h)) {
        // The filter is a child of the hook and reads the handler through a pointer to handler_;
        // no key-down handler is passed, so only key presses reach it.
        w->installEventFilter(new KeyFilter(this, nullptr, &handler_));
    }

private:
    KeyPressHandler handler_;
};

class MouseMoveHook : public QObject {
public:
    MouseMoveHook(QWidget* w, std::function<void()> h) : QObject(w), handler_(std::move(h)) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
        // Only the children present at this call are tracked; a child added later sends no moves.
        for (QWidget* c : w->findChildren<QWidget*>()) {
            c->setMouseTracking(true);
            c->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::MouseMove && handler_) guarded(handler_);
        // False lets the widget and its children still handle the move.
        return false;
    }

private:
    std::function<void()> handler_;
};

} // namespace

// Each call adds one more hook; a second call does not replace the first handler.
void setOnKeyPress(TControl& c, KeyPressHandler h) { new KeyPressHook(c.widget(), std::move(h)); }

void setOnMouseMove(TControl& c, std::function<void()> h) { new MouseMoveHook(c.widget(), std::move(h)); }

void setFixedSingleBorder(TForm& f) {
    f.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                     Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Pins the current size; only setFixedClientHeight or another setFixedSize changes it
    // afterwards.
    f.setFixedSize(f.size());
}

void setFixedClientHeight(TForm& f, int h) { f.setFixedSize(f.width(), h); }

void setDialogBorder(TForm& f, bool onTop) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (onTop) flags |= Qt::WindowStaysOnTopHint;
    f.setWindowFlags(flags);
    f.setFixedSize(f.size());
}

void centerOnDesktop(TForm& f) {
    // Centred again at every show, on the screen of the main window.
    f.setCentred(true);
    const QRect a = mainScreenArea();
    // An empty area leaves the position to the centring flag set above.
    if (!a.isEmpty()) f.move(a.x() + (a.width() - f.width()) / 2, a.y() + (a.height() - f.height()) / 2);
}

void centerOnMainWindow(TForm& f) { f.setCentredOnMainWindow(true); }

} // namespace ui
