#include "ui/paintbox.h"

#include <QPainter>
#include <QWidget>

namespace ui {

namespace {
QColor rgb(int c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
} // namespace

class PaintBoxWidget : public QWidget {
public:
    PaintBoxWidget(TPaintBox* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, false);
        const QColor grund = owner_->background_ == TPaintBox::kFensterfarbe
                                 ? (parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                   : palette().color(QPalette::Window))
                                 : rgb(owner_->background_);
        p.fillRect(rect(), grund);
        QPen pen(rgb(owner_->pen_));
        pen.setWidth(1);
        p.setPen(pen);
        for (const TPaintBox::Line& l : owner_->lines_) p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }

private:
    TPaintBox* owner_;
};

TPaintBox::TPaintBox(QWidget* parent) : TControl(nullptr) { w_ = new PaintBoxWidget(this, parent); }

void TPaintBox::setPicture(int background, int pen, std::vector<Line> lines) {
    background_ = background;
    pen_ = pen;
    lines_ = std::move(lines);
    w_->update();
}

} // namespace ui
