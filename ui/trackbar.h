#pragma once
// A track bar (a slider with tick marks) with the class library's
// behaviour: setting the position from code runs no change handler;
// OnChange runs for every position the user moves it to. A click on the
// bar puts it at the position under the pointer.
#include "ui/controls.h"

class QSlider;

namespace ui {

class TTrackBar : public TControl {
public:
    TTrackBar(QWidget* parent, int minValue, int maxValue, int position);
    ~TTrackBar() override;
    int min() const;
    int max() const;
    int position() const;
    void setPosition(int v); // clamped to the range; no OnChange
    // The position that a click at `x` (the bar's own coordinates) chooses.
    int positionAt(int x) const;
    std::function<void()> OnChange;
    // A press of the user on the bar, after it has moved there (also when
    // the position stays): the user chose that position.
    std::function<void()> OnMouseDown;

private:
    QSlider* s_;
    bool quiet_ = false;
    friend class TrackBarSlider;
};

} // namespace ui
