#include "ui/modal.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace ui {
namespace {

// Makes the window a plain one again once it hides.
class ModalityReset : public QObject {
public:
    explicit ModalityReset(QWidget* w) : QObject(w), w_(w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) {
            w_->removeEventFilter(this);
            w_->setWindowModality(Qt::NonModal);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* w_;
};

} // namespace

void showAboveModal(QWidget* w) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != w && !w->isVisible() && w->windowModality() == Qt::NonModal) {
        w->setWindowModality(Qt::ApplicationModal);
        new ModalityReset(w);
    }
    w->show();
    w->raise();
}

} // namespace ui
