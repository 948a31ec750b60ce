#pragma once
// A track bar (a slider with tick marks) with the class library's
// behaviour: setting the position from code runs no change handler;
// OnChange runs for every position the user moves it to.
#include "ui/controls.h"

class QSlider;

namespace ui {

class TTrackBar : public TControl {
public:
    TTrackBar(QWidget* parent, int minValue, int maxValue, int position);
    int min() const;
    int max() const;
    int position() const;
    void setPosition(int v); // clamped to the range; no OnChange
    std::function<void()> OnChange;

private:
    QSlider* s_;
    bool quiet_ = false;
};

} // namespace ui
