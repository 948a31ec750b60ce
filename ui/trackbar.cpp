/*
 * Builds the track bar on a QSlider subclass that turns a left press into a jump to the value
 * under the pointer and lets the handle follow the drag. Value changes reach OnChange through
 * valueChanged, except while setPosition holds quiet_. A press calls OnMouseDown after the value
 * is set. The slider keeps a raw pointer to its wrapper, which the wrapper's destructor clears
 * while the widget lives.
 */
#include "ui/trackbar.h"

#include "ui/app.h"

#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace ui {

// A press with the left button jumps to the position under the pointer
// instead of paging one step towards it, and the handle follows the drag.
class TrackBarSlider : public QSlider {
public:
    TrackBarSlider(QWidget* parent, TTrackBar* owner) : QSlider(parent), owner_(owner) {}

    // Puts the handle centre under x and clamps it to the groove less one handle width. Example:
    // groove at 0, width 110, handle 10, range 0..10: span 100, x 55 gives pos 50 and value 5.
    int valueAt(int x) const {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
        const int span = groove.width() - handle.width();
        const int pos = x - groove.x() - handle.width() / 2;
        // A span of at least 1 keeps the conversion defined when the handle fills the groove.
        return QStyle::sliderValueFromPosition(minimum(), maximum(), std::clamp(pos, 0, std::max(span, 0)),
                                               std::max(span, 1), invertedAppearance());
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Other buttons keep QSlider's own behaviour.
        if (e->button() != Qt::LeftButton) {
            QSlider::mousePressEvent(e);
            return;
        }
        // Marks the drag, so the move and release handlers below take over.
        setSliderDown(true);
        setValue(valueAt(static_cast<int>(e->position().x())));
        e->accept();
        // Runs after setValue, so the handler sees the new position, even when the value did not
        // change.
        if (owner_ && owner_->OnMouseDown) guarded(owner_->OnMouseDown);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!isSliderDown()) {
            QSlider::mouseMoveEvent(e);
            return;
        }
        setValue(valueAt(static_cast<int>(e->position().x())));
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!isSliderDown()) {
            QSlider::mouseReleaseEvent(e);
            return;
        }
        setSliderDown(false);
        e->accept();
    }

public:
    // Cleared by a wrapper that dies before the widget.
    TTrackBar* owner_;
};

TTrackBar::~TTrackBar() {
    // Detached so that a later press does not call into a destroyed wrapper.
    if (widgetAlive()) static_cast<TrackBarSlider*>(s_)->owner_ = nullptr;
}

TTrackBar::TTrackBar(QWidget* parent, int minValue, int maxValue, int position)
    : TControl(new TrackBarSlider(parent, this)) {
    s_ = static_cast<QSlider*>(w_);
    s_->setOrientation(Qt::Horizontal);
    s_->setRange(minValue, maxValue);
    s_->setTickPosition(QSlider::TicksBelow);
    s_->setTickInterval(1);
    s_->setSingleStep(1);
    // Keys and paging move one position at a time.
    s_->setPageStep(1);
    setPosition(position);
    // The connection is bound to link_.
    QObject::connect(s_, &QSlider::valueChanged, link_, [this](int) {
        if (quiet_) return;
        if (OnChange) guarded(OnChange);
    });
}

int TTrackBar::min() const { return s_->minimum(); }
int TTrackBar::max() const { return s_->maximum(); }
int TTrackBar::position() const { return s_->value(); }
int TTrackBar::positionAt(int x) const { return static_cast<TrackBarSlider*>(s_)->valueAt(x); }

// quiet_ keeps changes made from code away from OnChange; QSlider clamps the value to its range.
void TTrackBar::setPosition(int v) {
    quiet_ = true;
    s_->setValue(v);
    quiet_ = false;
}

} // namespace ui
