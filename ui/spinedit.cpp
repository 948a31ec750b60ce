#include "ui/spinedit.h"

#include "ui/app.h"
#include "ui/qtext.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QValidator>

namespace ui {

namespace {
// Digits only, of any value: the range is applied when the value is read,
// not while the user is still typing.
class DigitsSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    QLineEdit* edit() const { return lineEdit(); }

protected:
    QValidator::State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (!c.isDigit()) return QValidator::Invalid;
        return QValidator::Acceptable;
    }
    void fixup(QString&) const override {}
};
} // namespace

TSpinEdit::TSpinEdit(QWidget* parent, int minValue, int maxValue, int value)
    : TControl(new DigitsSpinBox(parent)), min_(minValue), max_(maxValue) {
    s_ = static_cast<QSpinBox*>(w_);
    // The box itself takes any number typed; value() applies the range.
    s_->setRange(0, 999999999);
    s_->setKeyboardTracking(true);
    s_->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setValue(value);
    auto* edit = static_cast<DigitsSpinBox*>(s_)->edit();
    QObject::connect(edit, &QLineEdit::textChanged, link_, [this](const QString&) {
        if (quiet_) return;
        if (OnChange) guarded(OnChange);
    });
}

int TSpinEdit::value() const {
    bool ok = false;
    const long long v = static_cast<DigitsSpinBox*>(s_)->edit()->text().toLongLong(&ok);
    if (!ok) return min_;
    if (v < min_) return min_;
    if (v > max_) return max_;
    return static_cast<int>(v);
}

void TSpinEdit::setValue(int v) {
    quiet_ = true;
    s_->setValue(v < min_ ? min_ : v > max_ ? max_ : v);
    quiet_ = false;
}

std::string TSpinEdit::text() const { return cps(static_cast<DigitsSpinBox*>(s_)->edit()->text()); }

} // namespace ui
