#include "ui/spinedit.h"

#include "platform/text.h"
#include "ui/app.h"
#include "ui/qtext.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QValidator>

namespace ui {

namespace {
// The text read as the class library's spin edit reads it: the lower limit
// when it is no whole number, else the number kept within the limits, of
// whatever length.
int innerhalb(const QString& text, int lo, int hi) {
    const std::string t = plat::text::trim(cps(text));
    const bool minus = !t.empty() && t[0] == '-';
    const std::string_view ziffern = std::string_view(t).substr(minus || (!t.empty() && t[0] == '+') ? 1 : 0);
    if (ziffern.empty() || ziffern.find_first_not_of("0123456789") != std::string_view::npos) return lo;
    const long long betrag = plat::text::leadingDigits(ziffern, 1LL << 40);
    const long long v = minus ? -betrag : betrag;
    return v < lo ? lo : v > hi ? hi : static_cast<int>(v);
}

// Digits only, of any value: the range is applied when the value is read
// or the focus leaves the box, not while the user is still typing.
class DigitsSpinBox : public QSpinBox {
public:
    DigitsSpinBox(QWidget* parent, int lo, int hi) : QSpinBox(parent), lo_(lo), hi_(hi) {}
    QLineEdit* edit() const { return lineEdit(); }

protected:
    QValidator::State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (!c.isDigit()) return QValidator::Invalid;
        return QValidator::Acceptable;
    }
    void fixup(QString&) const override {}
    int valueFromText(const QString& text) const override { return innerhalb(text, lo_, hi_); }

private:
    int lo_, hi_;
};
} // namespace

TSpinEdit::TSpinEdit(QWidget* parent, int minValue, int maxValue, int value)
    : TControl(new DigitsSpinBox(parent, minValue, maxValue)), min_(minValue), max_(maxValue) {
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

int TSpinEdit::value() const { return innerhalb(static_cast<DigitsSpinBox*>(s_)->edit()->text(), min_, max_); }

void TSpinEdit::setValue(int v) {
    quiet_ = true;
    s_->setValue(v < min_ ? min_ : v > max_ ? max_ : v);
    quiet_ = false;
}

std::string TSpinEdit::text() const { return cps(static_cast<DigitsSpinBox*>(s_)->edit()->text()); }

} // namespace ui
