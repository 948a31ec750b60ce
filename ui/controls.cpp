/*
 * Wraps Qt widgets in Windows-style control classes. Each wrapper owns one widget through TControl
 * and exposes its events as std::function members (OnClick, OnChange, OnKeyDown, ...) that Qt
 * signals and event filters run through guarded, so an exception never reaches Qt. Every
 * connection and filter hangs on link_, a QObject child of the widget, so deleting link_ in the
 * destructor cuts them all before the wrapper is gone. Keys reach the handlers as virtual-key
 * numbers from vkOf, through KeyFilter, which lets a handler swallow a key or replace its
 * character. Some state is kept beside the widget: TMemo mirrors its lines, TEdit holds text for
 * hidden fields until they show, and the edit fields keep a typing limit apart from Qt's maximum
 * length.
 */
#include "ui/controls.h"

#include <optional>

#include <algorithm>
#include <cmath>

#include "ui/app.h"
#include "ui/keys.h"
#include "ui/qtext.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QFontMetrics>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QResizeEvent>

namespace ui {

// Qt's codes for letters and digits are their upper-case ASCII values, so those pass through
// unchanged. F1 to F12 map by offset, so Qt::Key_F3 gives VK_F1 + 2. The keys listed below get
// their VK constant, and any other key gives 0, which KeyFilter treats as "no key handler call".
int vkOf(const QKeyEvent* e) {
    int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;        // 'A'..'Z'
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;        // '0'..'9'
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

// Only key presses are filtered. The key handler runs first, with the VK number, and then the
// press handler runs with the single character the key types. Returning false lets the widget
// handle the key as usual.
bool KeyFilter::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(ev);
    // The handler pointer and the function it points to are both checked, so a control without a
    // key handler skips this step.
    if (down_ && *down_) {
        int vk = vkOf(ke);
        if (vk != 0) {
            int key = vk;
            guarded([&] { (*down_)(key, ke->modifiers() & Qt::ShiftModifier, ke->modifiers() & Qt::ControlModifier); });
            // If key is 0 after the handler ran, the event is consumed and the widget never sees
            // the key.
            if (key == 0) return true;
        }
    }
    if (press_ && *press_ && !ke->text().isEmpty()) {
        std::string t = cps(ke->text());
        // Only a text that converts to exactly one char reaches the press handler; empty texts and
        // longer ones skip it.
        if (t.size() == 1) {
            char ch = t[0];
            char before = ch;
            guarded([&] { (*press_)(ch); });
            // A character cleared to 0 by the handler eats the key.
            if (ch == 0) return true;
            // A changed character is sent again as a new key press with the same key and modifiers
            // but the new text, and the original press is consumed, so the widget types the
            // replacement.
            if (ch != before) {
                QKeyEvent repl(QEvent::KeyPress, ke->key(), ke->modifiers(), qs(std::string(1, ch)));
                QCoreApplication::sendEvent(obj, &repl);
                return true;
            }
        }
    }
    return false;
}

namespace {

// Mouse release inside a label runs its click.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()>* cb) : QObject(parent), cb_(cb) {}

protected:
    // Returns false, so the label still receives the release after the click handler ran.
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::MouseButtonRelease && cb_ && *cb_) guarded(*cb_);
        return false;
    }

private:
    std::function<void()>* cb_;
};

// Mouse movement over a widget, pressed or not.
class MoveFilter : public QObject {
public:
    MoveFilter(QObject* parent, std::function<void(int, int)>* cb) : QObject(parent), cb_(cb) {}

protected:
    // position() is relative to the filtered widget, so the handler gets widget-local coordinates.
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::MouseMove && cb_ && *cb_) {
            const QPoint p = static_cast<QMouseEvent*>(ev)->position().toPoint();
            guarded([&] { (*cb_)(p.x(), p.y()); });
        }
        return false;
    }

private:
    std::function<void(int, int)>* cb_;
};

// What an edit field had selected when it lost the focus: a Windows edit
// field keeps its selection meanwhile (it only hides it), Qt's drops it.
class KeptSelection : public QObject {
public:
    // The focus events reach the field itself or the box that holds it.
    KeptSelection(QLineEdit* e, QWidget* box) : QObject(e), e_(e) {
        e->installEventFilter(this);
        box->installEventFilter(this);
    }
    // Selects it again when the text is still the same.
    void restore() {
        // Runs only when a selection was saved, the text has not changed since and the field is
        // not focused; with the focus back, FocusIn has already cleared length_.
        if (length_ > 0 && e_->text() == text_ && !e_->hasFocus()) e_->setSelection(start_, length_);
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        // The selection is read on FocusOut, before Qt drops it.
        if (ev->type() == QEvent::FocusOut) {
            text_ = e_->text();
            start_ = e_->selectionStart();
            length_ = e_->selectionLength();
        } else if (ev->type() == QEvent::FocusIn) {
            // Back in the field: what it shows now counts.
            length_ = 0;
        }
        return false;
    }

private:
    QLineEdit* e_;
    QString text_;
    int start_ = -1, length_ = 0;
};

} // namespace

// ------------------------------------------------------------------ TControl

TControl::TControl(QWidget* w) : w_(w), link_(new QObject(w)), alive_(w) {}

// alive_ becomes null once Qt has deleted the widget, for example with its parent window; then
// neither link_ nor the widget may be touched. Deleting link_ disconnects every lambda that
// captures this, so no signal reaches the destroyed wrapper. A widget with a parent is left for
// the parent to delete.
TControl::~TControl() {
    if (alive_.isNull()) return;
    delete link_;
    if (!w_->parent()) delete w_;
}

void TControl::setBounds(int l, int t, int w, int h) { w_->setGeometry(l, t, w, h); }
int TControl::left() const { return w_->x(); }
int TControl::top() const { return w_->y(); }
int TControl::width() const { return w_->width(); }
int TControl::height() const { return w_->height(); }
void TControl::setLeft(int v) { w_->move(v, w_->y()); }
void TControl::setTop(int v) { w_->move(w_->x(), v); }
void TControl::setWidth(int v) { w_->resize(v, w_->height()); }
void TControl::setHeight(int v) { w_->resize(w_->width(), v); }
// Reports the control's own shown state: a control that is not hidden counts as visible even while
// its window is hidden, because isVisibleTo is asked relative to the parent.
bool TControl::visible() const { return w_->isVisibleTo(w_->parentWidget() ? w_->parentWidget() : w_) && !w_->isHidden(); }
void TControl::setVisible(bool v) { w_->setVisible(v); }
bool TControl::enabled() const { return w_->isEnabled(); }
void TControl::setEnabled(bool v) { w_->setEnabled(v); }
void TControl::setFocus() { w_->setFocus(Qt::OtherFocusReason); }
bool TControl::focused() const { return w_->hasFocus(); }
void TControl::repaint() { w_->repaint(); }
void TControl::setHint(std::string_view hint) { w_->setToolTip(qs(hint)); }
void TControl::bringToFront() { w_->raise(); }
void TControl::sendToBack() { w_->lower(); }
// Switches over every Cursor value listed here; Default removes the widget's own cursor so the
// parent's applies again.
void TControl::setCursor(Cursor c) {
    switch (c) {
    case Cursor::Default: w_->unsetCursor(); break;
    case Cursor::Drag: w_->setCursor(Qt::DragMoveCursor); break;
    case Cursor::SizeNWSE: w_->setCursor(Qt::SizeFDiagCursor); break;
    }
}
void TControl::setMouseTransparent(bool on) { w_->setAttribute(Qt::WA_TransparentForMouseEvents, on); }

namespace {
// Splits 0xRRGGBB: 0x102030 gives red 16, green 32, blue 48. Bits above the lower 24 are ignored.
QColor rgbColor(int rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// An editable combo box draws its text in its line edit: both get the colour.
void setPaletteRole(QWidget* w, std::initializer_list<QPalette::ColorRole> roles, int rgb) {
    // The line edit only exists for an editable combo box, so a plain one gets the colour on
    // itself alone.
    std::vector<QWidget*> targets{w};
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) targets.push_back(c->lineEdit());
    for (QWidget* t : targets) {
        QPalette p = t->palette();
        for (QPalette::ColorRole r : roles) p.setColor(r, rgbColor(rgb));
        t->setPalette(p);
    }
}
} // namespace

void TControl::setTextColor(int rgb) {
    setPaletteRole(w_, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, rgb);
}
void TControl::setFillColor(int rgb) {
    setPaletteRole(w_, {QPalette::Base}, rgb);
}
// The mask drops the alpha byte, so the result has the same 0xRRGGBB form that setTextColor takes.
int TControl::textColor() const { return static_cast<int>(w_->palette().color(QPalette::WindowText).rgb() & 0xFFFFFFu); }
int TControl::fillColor() const { return static_cast<int>(w_->palette().color(QPalette::Base).rgb() & 0xFFFFFFu); }

// -------------------------------------------------------------------- TLabel

TLabel::TLabel(QWidget* parent, std::string_view caption) : TControl(new QLabel(parent)) {
    l_ = static_cast<QLabel*>(w_);
    l_->setText(qs(caption));
    // Plain text, so a caption containing markup characters is shown as written and not as rich
    // text.
    l_->setTextFormat(Qt::PlainText);
    l_->installEventFilter(new ClickFilter(link_, &OnClick));
    // Mouse tracking delivers move events without a pressed button, which OnMouseMove relies on.
    l_->setMouseTracking(true);
    l_->installEventFilter(new MoveFilter(link_, &OnMouseMove));
}
std::string TLabel::caption() const { return cps(l_->text()); }
void TLabel::setCaption(std::string_view c) {
    l_->setText(qs(c));
    // The autosize flag lives as a property on the QLabel that setAutoSize writes, so each new
    // caption resizes the label to fit.
    if (l_->property("autosize").toBool()) l_->adjustSize();
}
void TLabel::setFontColor(int r, int g, int b) {
    QPalette p = l_->palette();
    p.setColor(QPalette::WindowText, QColor(r, g, b));
    l_->setPalette(p);
}
void TLabel::setAutoSize(bool on) {
    l_->setProperty("autosize", on);
    if (on) l_->adjustSize();
}
// Width in pixels of the text in the label's current font; the label itself is not changed.
int TLabel::textWidth(std::string_view text) const { return QFontMetrics(l_->font()).horizontalAdvance(qs(text)); }

// --------------------------------------------------------------------- TEdit

// A text given to an edit that is not shown (a hidden window's, as the tag
// editor's while index creation reads every file through it) reaches the line
// edit only when the edit is shown: a line edit lays out and shapes its text
// at once, which for thousands of unseen loads costs more than the reading.
class PendingText : public QObject {
public:
    explicit PendingText(QLineEdit* e) : QObject(e), e_(e) { e->installEventFilter(this); }
    std::optional<std::string> text;

    // The maximum length is at least the text's length plus one: with a typing limit of 10, a
    // 25-character text sets the maximum to 26 and stays whole. Without a limit it is 32767 *
    // 1024, the same default the constructor sets.
    static void setNow(QLineEdit* e, std::string_view t) {
        // A text set from code is never cut by the typing limit.
        const int limit = e->property("typinglimit").toInt();
        e->setMaxLength(std::max<int>(static_cast<int>(t.size()) + 1, limit > 0 ? limit : 32767 * 1024));
        e->setText(qs(t));
    }
    // The text is moved out and reset before it is set, so a Show event during setNow finds
    // nothing pending.
    void take() {
        if (!text) return;
        const std::string t = std::move(*text);
        text.reset();
        setNow(e_, t);
    }
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::Show) take();
        return false;
    }

private:
    QLineEdit* e_;
};

TEdit::TEdit(QWidget* parent) : TControl(new QLineEdit(parent)) {
    e_ = static_cast<QLineEdit*>(w_);
    pending_ = new PendingText(e_);
    // The same default maximum that setNow uses when no typing limit is set.
    e_->setMaxLength(32767 * 1024);
    // textEdited fires only for user typing, not for setText, so OnChange reports the user's
    // changes alone.
    QObject::connect(e_, &QLineEdit::textEdited, link_, [this](const QString&) {
        if (OnChange) guarded(OnChange);
    });
    e_->installEventFilter(new KeyFilter(link_, &OnKeyDown, &OnKeyPress));
}
// A pending text is the field's text even though the line edit does not hold it yet.
std::string TEdit::text() const { return pending_->text ? *pending_->text : cps(e_->text()); }
void TEdit::setText(std::string_view t) {
    // A hidden field only stores the text; PendingText puts it into the line edit on the next Show
    // event.
    if (!e_->isVisible()) {
        pending_->text = std::string(t);
        return;
    }
    // Clears any older pending text, so a later Show cannot overwrite this one.
    pending_->text.reset();
    PendingText::setNow(e_, t);
}
void TEdit::setMaxLength(int n) {
    // The pending text is applied first, so the length check below sees the real text.
    pending_->take();
    e_->setProperty("typinglimit", n);
    // The limit is applied only when the current text fits. Otherwise the larger maximum from
    // setNow stays (for example 13 for a 12-character text under a limit of 8) and the text is not
    // cut. The stored property still governs the next setText.
    if (n > 0 && e_->text().size() <= n) e_->setMaxLength(n);
}
void TEdit::setReadOnly(bool on) { e_->setReadOnly(on); }
void TEdit::selectAll() {
    // The pending text is applied first, so the selection covers it.
    pending_->take();
    e_->selectAll();
}
void TEdit::setPasswordChar(bool on) { e_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }

// --------------------------------------------------------------------- TMemo

TMemo::TMemo(QWidget* parent) : TControl(new QPlainTextEdit(parent)) {
    m_ = static_cast<QPlainTextEdit*>(w_);
    m_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // settingText_ is set around every change made from code, so only the user's edits resync
    // lines_ and run OnChange.
    QObject::connect(m_, &QPlainTextEdit::textChanged, link_, [this] {
        if (settingText_) return;
        syncFromWidget();
        if (OnChange) guarded(OnChange);
    });
}
void TMemo::syncFromWidget() {
    lines_.clear();
    QString all = m_->toPlainText();
    // An empty document has no lines; splitting it would give one empty line.
    if (all.isEmpty()) return;
    for (const QString& l : all.split('\n')) lines_.push_back(cps(l));
}
void TMemo::clear() {
    settingText_ = true;
    m_->clear();
    settingText_ = false;
    lines_.clear();
}
// lines_ mirrors the widget line by line, so the branch is chosen by the mirror and not by the
// document.
void TMemo::add(std::string_view line) {
    settingText_ = true;
    // With no lines yet, the text replaces the document's one empty block, so no blank first line
    // stays.
    if (lines_.empty()) {
        m_->setPlainText(qs(line));
    } else if (m_->document()->isEmpty()) {
        // Qt's append fills a document's one empty line instead of adding a
        // line after it: the leading empty lines would vanish.
        QTextCursor c(m_->document());
        c.movePosition(QTextCursor::End);
        c.insertBlock();
        c.insertText(qs(line));
    } else {
        m_->appendPlainText(qs(line));
    }
    settingText_ = false;
    lines_.emplace_back(line);
}
std::vector<std::string> TMemo::lines() const { return lines_; }
// Every line ends in CRLF, the last one included: {"a", "b"} gives "a\r\nb\r\n", and no lines give
// "".
std::string TMemo::text() const {
    std::string t;
    for (const std::string& l : lines_) {
        t += l;
        t += "\r\n";
    }
    return t;
}
void TMemo::setText(std::string_view t) {
    QString s = qs(t);
    // CRLF is replaced before lone CRs, otherwise it would become two line breaks: "a\r\nb\rc"
    // becomes "a\nb\nc". A final line break leaves an empty last line, so "a\r\n" reads back as
    // the lines "a" and "".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    settingText_ = true;
    m_->setPlainText(s);
    settingText_ = false;
    syncFromWidget();
}
void TMemo::setReadOnly(bool on) { m_->setReadOnly(on); }
void TMemo::setWordWrap(bool on) { m_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
int TMemo::widthFor(std::string_view line) const {
    const QFontMetrics fm(m_->font());
    const int text = fm.horizontalAdvance(qs(line));
    // The document margin counts once on each side and is rounded up, and the frame counts twice.
    const int raender = static_cast<int>(std::ceil(2 * m_->document()->documentMargin())) + 2 * m_->frameWidth();
    // Room for the vertical scroll bar is always counted, whether or not it is showing.
    const int leiste = m_->verticalScrollBar()->sizeHint().width();
    // A pixel more: the text layout rounds each glyph's advance up.
    return text + raender + leiste + fm.averageCharWidth() / 2 + 1;
}

// ------------------------------------------------------------------- TButton

TButton::TButton(QWidget* parent, std::string_view caption) : TControl(new QPushButton(parent)) {
    b_ = static_cast<QPushButton*>(w_);
    b_->setText(qs(caption));
    QObject::connect(b_, &QPushButton::clicked, link_, [this] {
        if (OnClick) guarded(OnClick);
    });
}
std::string TButton::caption() const { return cps(b_->text()); }
void TButton::setCaption(std::string_view c) { b_->setText(qs(c)); }
// Runs the handler directly; no button signal or visible press takes place.
void TButton::click() {
    if (OnClick) guarded(OnClick);
}

// ----------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(QWidget* parent, std::string_view caption) : TControl(new QCheckBox(parent)) {
    c_ = static_cast<QCheckBox*>(w_);
    c_->setText(qs(caption));
    // toggled also fires for changes made from code.
    QObject::connect(c_, &QCheckBox::toggled, link_, [this](bool) {
        if (OnClick) guarded(OnClick);
    });
}
bool TCheckBox::checked() const { return c_->isChecked(); }
void TCheckBox::setChecked(bool on) { c_->setChecked(on); } // toggled runs OnClick on a change
std::string TCheckBox::caption() const { return cps(c_->text()); }
void TCheckBox::setCaption(std::string_view c) { c_->setText(qs(c)); }

// ----------------------------------------------------------------- TComboBox

TComboBox::TComboBox(QWidget* parent, bool editable) : TControl(new QComboBox(parent)) {
    c_ = static_cast<QComboBox*>(w_);
    style_ = editable ? csDropDown : csDropDownList;
    c_->setEditable(editable);
    // NoInsert keeps Enter from adding the typed text to the item list.
    c_->setInsertPolicy(QComboBox::NoInsert);
    // activated fires only on the user's choice, so setItemIndex from code runs no OnChange.
    QObject::connect(c_, QOverload<int>::of(&QComboBox::activated), link_, [this](int) {
        if (OnChange) guarded(OnChange);
    });
    // The combo box keeps the focus and hands keys on to its edit field, so
    // the key handlers sit on the combo box in every style.
    c_->installEventFilter(new KeyFilter(link_, &OnKeyDown, &OnKeyPress));
    if (editable) attachEdit();
}
// Called for every new line edit: setEditable(true) creates a fresh one, which needs its own kept
// selection and change signal.
void TComboBox::attachEdit() {
    new KeptSelection(c_->lineEdit(), c_);
    QObject::connect(c_->lineEdit(), &QLineEdit::textEdited, link_, [this](const QString&) {
        if (OnChange) guarded(OnChange);
    });
}
void TComboBox::setStyle(Style s) {
    if (s == style_) return;
    const bool wasEditable = c_->isEditable();
    const QString text = c_->currentText();
    // Signals stay blocked while the box switches style, so neither OnChange nor other handlers
    // run for it.
    QSignalBlocker block(c_);
    style_ = s;
    const bool editable = s != csDropDownList;
    if (editable != wasEditable) {
        c_->setEditable(editable);
        if (editable) {
            c_->setInsertPolicy(QComboBox::NoInsert);
            attachEdit();
            // Only an editable box's text carries over; a box that was a pick list starts editing
            // with an empty text.
            c_->setEditText(wasEditable ? text : QString());
        }
    }
    // A simple box is a plain field: no list button.
    c_->setStyleSheet(s == csSimple ? QStringLiteral("QComboBox { padding-right: 0px; } QComboBox::drop-down { width: 0px; border: none; }")
                                    : QString());
}
int TComboBox::selStart() const { return c_->isEditable() ? c_->lineEdit()->cursorPosition() : 0; }
void TComboBox::setSelStart(int pos) {
    if (c_->isEditable()) c_->lineEdit()->setCursorPosition(pos);
}
// Replays a VK key on the edit field only when it forms one of the standard editing shortcuts
// below, for example Ctrl+V as Paste; it returns false for a list-style box and for any other key,
// so the caller can handle it.
bool TComboBox::editKey(int vk, bool shift, bool ctrl) {
    if (!c_->isEditable()) return false;
    int key = 0;
    if (vk >= 'A' && vk <= 'Z') key = Qt::Key_A + (vk - 'A');
    else if (vk == VK_INSERT) key = Qt::Key_Insert;
    else if (vk == VK_DELETE) key = Qt::Key_Delete;
    else return false;
    Qt::KeyboardModifiers mods;
    if (shift) mods |= Qt::ShiftModifier;
    if (ctrl) mods |= Qt::ControlModifier;
    QKeyEvent e(QEvent::KeyPress, key, mods);
    static constexpr QKeySequence::StandardKey kEditing[] = {QKeySequence::SelectAll, QKeySequence::Cut,
                                                             QKeySequence::Paste, QKeySequence::Undo,
                                                             QKeySequence::Redo};
    // matches also checks the modifiers, so a plain 'V' without Ctrl does not pass.
    if (std::none_of(std::begin(kEditing), std::end(kEditing), [&](auto k) { return e.matches(k); })) return false;
    // A cut or a paste from elsewhere acts on what the field had selected.
    for (QObject* o : c_->lineEdit()->children())
        if (auto* kept = dynamic_cast<KeptSelection*>(o)) kept->restore();
    c_->setFocus(Qt::OtherFocusReason);
    // The event is sent straight to the line edit, so no KeyFilter runs for this replay.
    QCoreApplication::sendEvent(c_->lineEdit(), &e);
    return true;
}
std::vector<std::string> TComboBox::items() const {
    std::vector<std::string> v;
    for (int i = 0; i < c_->count(); ++i) v.push_back(cps(c_->itemText(i)));
    return v;
}
int TComboBox::count() const { return c_->count(); }
std::string TComboBox::item(int i) const { return cps(c_->itemText(i)); }
void TComboBox::clearItems() {
    // clear() also empties an editable box's text, so the typed text is saved and set back.
    QString t = c_->isEditable() ? c_->currentText() : QString();
    c_->clear();
    if (c_->isEditable()) c_->setEditText(t);
}
void TComboBox::addItem(std::string_view s) {
    QString t = c_->isEditable() ? c_->currentText() : QString();
    int idx = c_->currentIndex();
    c_->addItem(qs(s));
    // Adding an item does not choose it.
    if (idx < 0) c_->setCurrentIndex(-1);
    if (c_->isEditable()) c_->setEditText(t);
}
void TComboBox::insertItem(int i, std::string_view s) {
    QString t = c_->isEditable() ? c_->currentText() : QString();
    c_->insertItem(i, qs(s));
    if (c_->isEditable()) c_->setEditText(t);
}
void TComboBox::deleteItem(int i) { c_->removeItem(i); }
int TComboBox::itemIndex() const { return c_->currentIndex(); }
void TComboBox::setItemIndex(int i) { c_->setCurrentIndex(i); }
std::string TComboBox::text() const { return cps(c_->currentText()); }
void TComboBox::setMaxLength(int n) {
    typinglimit_ = n;
    // As with TEdit, the limit is applied only while the current text fits, and it is stored for
    // setText either way.
    if (c_->isEditable() && n > 0 && c_->currentText().size() <= n) c_->lineEdit()->setMaxLength(n);
}
void TComboBox::setText(std::string_view t) {
    if (c_->isEditable()) {
        // A text set from code is never cut by the typing limit.
        c_->lineEdit()->setMaxLength(
            std::max<int>(static_cast<int>(t.size()) + 1, typinglimit_ > 0 ? typinglimit_ : 32767 * 1024));
        c_->setEditText(qs(t));
    } else {
        // A list-style box selects the matching item, ignoring case; with no match the index is -1
        // and nothing is selected.
        c_->setCurrentIndex(c_->findText(qs(t), Qt::MatchFixedString));
    }
}

// ------------------------------------------------------------------ TListBox

TListBox::TListBox(QWidget* parent) : TControl(new QListWidget(parent)) {
    l_ = static_cast<QListWidget*>(w_);
    QObject::connect(l_, &QListWidget::itemClicked, link_, [this](QListWidgetItem*) {
        if (OnClick) guarded(OnClick);
    });
    QObject::connect(l_, &QListWidget::itemDoubleClicked, link_, [this](QListWidgetItem*) {
        if (OnDblClick) guarded(OnDblClick);
    });
    l_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(l_, &QWidget::customContextMenuRequested, link_, [this](const QPoint& p) {
        // The position is relative to the viewport, so it is mapped from there to screen
        // coordinates for the popup.
        const QPoint g = l_->viewport()->mapToGlobal(p);
        if (OnContextPopup) guarded([&] { OnContextPopup(g.x(), g.y()); });
    });
    // Only a press handler is wired here, so key-down events run no handler for a list box.
    l_->installEventFilter(new KeyFilter(link_, nullptr, &OnKeyPress));
    // Mouse events of a list reach its viewport and not the list widget, so tracking and the move
    // filter sit there.
    l_->viewport()->setMouseTracking(true);
    l_->viewport()->installEventFilter(new MoveFilter(link_, &OnMouseMove));
}
std::vector<std::string> TListBox::items() const {
    std::vector<std::string> v;
    for (int i = 0; i < l_->count(); ++i) v.push_back(cps(l_->item(i)->text()));
    return v;
}
int TListBox::count() const { return l_->count(); }
std::string TListBox::item(int i) const {
    return i >= 0 && i < l_->count() ? cps(l_->item(i)->text()) : std::string();
}
void TListBox::clearItems() { l_->clear(); }
void TListBox::addItem(std::string_view s) { l_->addItem(qs(s)); }
int TListBox::itemIndex() const { return l_->currentRow(); }
void TListBox::deleteItem(int i) {
    if (i < 0 || i >= l_->count()) return;
    // takeItem hands the item over without deleting it, so it is deleted here.
    delete l_->takeItem(i);
    // The class library leaves no item selected after a deletion.
    l_->setCurrentItem(nullptr);
}
// A negative index leaves no current row and no selection; any other index becomes the current
// row.
void TListBox::setItemIndex(int i) {
    if (i < 0) {
        l_->setCurrentRow(-1);
        l_->clearSelection();
    } else {
        l_->setCurrentRow(i);
    }
}

// ------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(QWidget* parent, std::string_view caption) : TControl(new QRadioButton(parent)) {
    r_ = static_cast<QRadioButton*>(w_);
    r_->setText(qs(caption));
    QObject::connect(r_, &QRadioButton::clicked, link_, [this] {
        if (OnClick) guarded(OnClick);
    });
}
bool TRadioButton::checked() const { return r_->isChecked(); }
void TRadioButton::setChecked(bool on) {
    // OnClick runs only when the button turns on from off; setChecked(false), or true on a button
    // already checked, runs nothing, since clicked fires only for the user.
    const bool wird = on && !r_->isChecked();
    r_->setChecked(on);
    if (wird && OnClick) guarded(OnClick);
}
std::string TRadioButton::caption() const { return cps(r_->text()); }

// -------------------------------------------------------------------- TPanel

TPanel::TPanel(QWidget* parent, std::string_view caption) : TControl(new QFrame(parent)) {
    p_ = static_cast<QFrame*>(w_);
    p_->setFrameShape(QFrame::Panel);
    p_->setFrameShadow(QFrame::Raised);
    // The background is filled from the palette's window colour, not left transparent.
    p_->setAutoFillBackground(true);
    captionLabel_ = new QLabel(p_);
    captionLabel_->setAlignment(Qt::AlignCenter);
    // The zero-margin layout makes the caption label fill the panel and keeps its text centred at
    // any size.
    auto* lay = new QHBoxLayout(p_);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(captionLabel_);
    captionLabel_->setText(qs(caption));
}
std::string TPanel::caption() const { return cps(captionLabel_->text()); }
void TPanel::setCaption(std::string_view c) { captionLabel_->setText(qs(c)); }

// ---------------------------------------------------------------- TStatusBar

namespace {
class PanelRow : public QFrame {
public:
    PanelRow(QWidget* parent, std::vector<int> widths) : QFrame(parent), widths_(std::move(widths)) {}
    std::vector<QLabel*> panels;
    // Panels sit side by side at their declared widths; the last one stretches to the row's right
    // edge when that is wider. Widths {100, 50} in a 300-pixel row give panel 0 at 0 with width
    // 100 and panel 1 at 100 with width 200. Needs at least as many widths as panels; the status
    // bar makes one panel per width.
    void place() {
        int x = 0;
        for (size_t i = 0; i < panels.size(); ++i) {
            int w = widths_[i];
            if (i + 1 == panels.size()) w = std::max(w, width() - x);
            panels[i]->setGeometry(x, 0, w, height());
            x += widths_[i];
        }
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QFrame::resizeEvent(e);
        place();
    }

private:
    std::vector<int> widths_;
};
} // namespace

// Gets a copy of the widths, so the vector is still whole for the loop below.
TStatusBar::TStatusBar(QWidget* parent, std::vector<int> panelWidths) : TControl(new PanelRow(parent, panelWidths)) {
    auto* row = static_cast<PanelRow*>(w_);
    for (size_t i = 0; i < panelWidths.size(); ++i) {
        auto* l = new QLabel(w_);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        panels_.push_back(l);
    }
    // The row gets its own copy of the label list for place(), and is laid out once at its current
    // size.
    row->panels = panels_;
    row->place();
}
// An index outside the panels gives an empty text, and the other panel accessors give 0;
// setPanelText ignores such an index.
std::string TStatusBar::panelText(int i) const {
    return i >= 0 && i < static_cast<int>(panels_.size()) ? cps(panels_[static_cast<size_t>(i)]->text()) : std::string();
}
void TStatusBar::setPanelText(int i, std::string_view t) {
    if (i >= 0 && i < static_cast<int>(panels_.size())) panels_[static_cast<size_t>(i)]->setText(qs(t));
}
int TStatusBar::panelLeft(int i) const {
    return i >= 0 && i < static_cast<int>(panels_.size()) ? panels_[static_cast<size_t>(i)]->x() : 0;
}
int TStatusBar::panelWidth(int i) const {
    return i >= 0 && i < static_cast<int>(panels_.size()) ? panels_[static_cast<size_t>(i)]->width() : 0;
}

// -------------------------------------------------------------------- TGauge

TGauge::TGauge(QWidget* parent, bool vertical) : TControl(new QProgressBar(parent)) {
    g_ = static_cast<QProgressBar*>(w_);
    g_->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // The range 0 to 100 holds until setMinValue or setMaxValue changes it.
    g_->setRange(0, 100);
    g_->setValue(0);
}
int TGauge::minValue() const { return g_->minimum(); }
int TGauge::maxValue() const { return g_->maximum(); }
int TGauge::progress() const { return g_->value(); }
void TGauge::setMinValue(int v) { g_->setMinimum(v); }
void TGauge::setMaxValue(int v) {
    // The old value is read before setMaximum and clamped into the new range: a progress of 80
    // under a new maximum of 50 becomes 50.
    int p = g_->value();
    g_->setMaximum(v);
    setProgress(p);
}
// Clamps into the current range: with 0 to 100, setting 150 shows 100 and -5 shows 0.
void TGauge::setProgress(int v) { g_->setValue(std::clamp(v, g_->minimum(), g_->maximum())); }
void TGauge::setShowText(bool on) { g_->setTextVisible(on); }
void TGauge::setText(std::string_view t) {
    g_->setFormat(qs(t));
    g_->setAlignment(Qt::AlignCenter);
    g_->setTextVisible(true);
}
void TGauge::setColors(int bar, int background, int text) {
    // Each colour is printed as six hex digits with leading zeros, 0x00FF00 as 00ff00. %1 is the
    // background, %2 the text and %3 the bar, which is why the arg calls follow that order.
    g_->setStyleSheet(QString("QProgressBar{background:#%1;color:#%2;text-align:center;border:1px solid gray}"
                              "QProgressBar::chunk{background:#%3}")
                          .arg(background, 6, 16, QChar('0'))
                          .arg(text, 6, 16, QChar('0'))
                          .arg(bar, 6, 16, QChar('0')));
}

} // namespace ui
