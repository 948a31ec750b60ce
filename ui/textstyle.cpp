/*
 * Changes a control's font, cursor or label alignment on its Qt widget. After a font change,
 * labels marked autosize are resized to fit.
 */
#include "ui/textstyle.h"

#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QWidget>

namespace ui {

namespace {
// An auto-sized label follows its font's size.
void refit(QWidget* w) {
    // Only labels with the autosize property are resized; other widgets keep their geometry.
    if (auto* l = qobject_cast<QLabel*>(w); l && l->property("autosize").toBool()) l->adjustSize();
}
} // namespace

void setFontStyle(TControl& c, int pixelSize, bool bold, bool underline) {
    // Starts from the widget's current font, so its family and other attributes stay.
    QFont f = c.widget()->font();
    if (pixelSize > 0) f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setUnderline(underline);
    c.widget()->setFont(f);
    refit(c.widget());
}

void setFixedPitch(TControl& c) {
    // Replaces the whole font, so an earlier size, bold or underline is lost.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    c.widget()->setFont(f);
    refit(c.widget());
}

void setLinkCursor(TControl& c) { c.widget()->setCursor(Qt::PointingHandCursor); }

void setCentred(TLabel& l) {
    if (auto* q = qobject_cast<QLabel*>(l.widget())) q->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

} // namespace ui
