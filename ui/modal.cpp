#include "ui/modal.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace ui {
namespace {

// Unties the window from the modal one once it hides, so that a later show
// outside that modal run is a plain window again.
class TransientReset : public QObject {
public:
    explicit TransientReset(QWidget* w) : QObject(w), w_(w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) {
            w_->removeEventFilter(this);
            if (QWindow* h = w_->windowHandle()) h->setTransientParent(nullptr);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* w_;
};

} // namespace

// A transient child of the modal window is not blocked by it (Qt's modality
// spares a modal window's transients), and the window manager keeps it above
// its parent; the modal window itself stays usable, as with the class library.
void showAboveModal(QWidget* w) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != w && !w->isVisible()) {
        w->winId();
        modal->winId();
        QWindow* h = w->windowHandle();
        QWindow* m = modal->windowHandle();
        if (h && m && h->transientParent() != m) {
            h->setTransientParent(m);
            new TransientReset(w);
        }
    }
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace ui
