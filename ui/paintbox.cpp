/*
 * PaintBoxWidget draws the data that TPaintBox holds. It fills the box with the background colour
 * and then draws each stored line with a one-pixel pen. setPicture replaces the data and asks for
 * a repaint. The wrapper's destructor clears owner_, so a widget that outlives it paints nothing.
 */
#include "ui/paintbox.h"

#include <QPainter>
#include <QWidget>

namespace ui {

namespace {
// Unpacks 0xRRGGBB, for example 0x336699 into (51, 102, 153).
QColor rgb(int c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
} // namespace

class PaintBoxWidget : public QWidget {
public:
    explicit PaintBoxWidget(QWidget* parent) : QWidget(parent) {}
    // Cleared by a wrapper that dies before the widget.
    TPaintBox* owner_ = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!owner_) return;
        QPainter p(this);
        // With antialiasing off, each line covers whole pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        // kFensterfarbe takes the window colour from the parent's palette, or from the box's own
        // palette when it has no parent.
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
};

TPaintBox::TPaintBox(QWidget* parent) : TControl(new PaintBoxWidget(parent)) {
    static_cast<PaintBoxWidget*>(w_)->owner_ = this;
}

TPaintBox::~TPaintBox() {
    if (widgetAlive()) static_cast<PaintBoxWidget*>(w_)->owner_ = nullptr;
}

void TPaintBox::setPicture(int background, int pen, std::vector<Line> lines) {
    background_ = background;
    pen_ = pen;
    lines_ = std::move(lines);
    w_->update();
}

} // namespace ui
