#pragma once
// Spin edit with the class library's behaviour: the text may hold any digits
// while typing, Value reads the text clamped to the range (the minimum when
// it is no number), and OnChange runs for every change the user makes,
// intermediate values while a number is typed included.
#include "ui/controls.h"

class QSpinBox;

namespace ui {

class TSpinEdit : public TControl {
public:
    TSpinEdit(QWidget* parent, int minValue, int maxValue, int value);
    int value() const;
    void setValue(int v);  // no OnChange
    std::string text() const;
    std::function<void()> OnChange;

private:
    QSpinBox* s_;
    int min_;
    int max_;
    bool quiet_ = false;
};

} // namespace ui
