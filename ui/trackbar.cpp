#include "ui/trackbar.h"

#include "ui/app.h"

#include <QSlider>

namespace ui {

TTrackBar::TTrackBar(QWidget* parent, int minValue, int maxValue, int position) : TControl(new QSlider(parent)) {
    s_ = static_cast<QSlider*>(w_);
    s_->setOrientation(Qt::Horizontal);
    s_->setRange(minValue, maxValue);
    s_->setTickPosition(QSlider::TicksBelow);
    s_->setTickInterval(1);
    s_->setSingleStep(1);
    s_->setPageStep(1);
    setPosition(position);
    QObject::connect(s_, &QSlider::valueChanged, s_, [this](int) {
        if (quiet_) return;
        if (OnChange) guarded(OnChange);
    });
}

int TTrackBar::min() const { return s_->minimum(); }
int TTrackBar::max() const { return s_->maximum(); }
int TTrackBar::position() const { return s_->value(); }

void TTrackBar::setPosition(int v) {
    quiet_ = true;
    s_->setValue(v);
    quiet_ = false;
}

} // namespace ui
