/*
 * A pop-up menu that can lay its entries out in several columns. TPopupMenu keeps the entries
 * (caption, handler, column-break flag), and popup() opens a MenuWidget at a screen point. Each
 * time it opens, the widget measures the entries with the style and places them in columns. Paint,
 * hit tests and arrow keys then work from the stored rectangles. Choosing an entry closes the menu
 * and queues the entry's handler, which runs from a copy so that it may change the menu.
 */
#include "ui/popupmenu.h"

#include "ui/app.h"
#include "ui/qtext.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>

namespace ui {

// QMenu lays its entries out in one column (more only when the screen is too
// short) and knows no column break, so the menu draws and works its entries
// itself, with the style's own menu pieces.
class MenuWidget : public QWidget {
public:
    // With Qt::Popup and no parent the widget is a top-level window that takes the input while
    // open. The font and palette are those Qt gives menus.
    explicit MenuWidget(TPopupMenu& owner) : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), owner_(owner) {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setFont(QApplication::font("QMenu"));
        setPalette(QApplication::palette("QMenu"));
    }

    void open(QPoint at) {
        if (owner_.count() == 0) return; // an empty menu shows nothing
        // Laid out at each open, so entries added or changed since the last open are measured.
        layoutEntries();
        current_ = -1;
        pressed_ = false;
        hovered_ = false;
        const QScreen* screen = QGuiApplication::screenAt(at);
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect avail = screen->availableGeometry();
            // Kept on the screen: with the available area ending at x 1919, a width of 200 and x
            // 1800, the menu moves to x 1720.
            if (at.x() + width() > avail.right() + 1) at.setX(std::max(avail.left(), avail.right() + 1 - width()));
            if (at.y() + height() > avail.bottom() + 1) at.setY(std::max(avail.top(), avail.bottom() + 1 - height()));
        }
        move(at);
        show();
        raise();
        activateWindow();
        setFocus(Qt::PopupFocusReason);
    }

    QRect entryRect(int index) const {
        if (index < 0 || index >= static_cast<int>(rects_.size())) return {};
        return rects_[static_cast<size_t>(index)];
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOptionMenuItem panel;
        panel.initFrom(this);
        panel.state = QStyle::State_None;
        panel.checkType = QStyleOptionMenuItem::NotCheckable;
        panel.maxIconWidth = 0;
        panel.reservedShortcutWidth = 0;
        style()->drawPrimitive(QStyle::PE_PanelMenu, &panel, &p, this);
        for (int i = 0; i < static_cast<int>(rects_.size()); ++i) {
            QStyleOptionMenuItem opt = entryOption(i);
            style()->drawControl(QStyle::CE_MenuItem, &opt, &p, this);
        }
        // The bar before each column but the first: an etched line, as the
        // bar break draws it.
        for (int x : bars_)
            qDrawShadeLine(&p, x, margin_, x, height() - margin_ - 1, palette(), true, 1, 0);
        QStyleOptionFrame frame;
        frame.rect = rect();
        frame.palette = palette();
        frame.state = QStyle::State_None;
        // The frame is drawn last, over the edges of the panel and the entries.
        frame.lineWidth = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
        frame.midLineWidth = 0;
        style()->drawPrimitive(QStyle::PE_FrameMenu, &frame, &p, this);
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        const int i = entryAt(e->position().toPoint());
        // Once the pointer has been over an entry, a release chooses, even the release of the
        // opening press.
        if (i >= 0) hovered_ = true;
        setCurrent(i);
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (!rect().contains(e->position().toPoint())) {
            QWidget::mousePressEvent(e); // a press outside closes the pop-up
            return;
        }
        pressed_ = true;
        setCurrent(entryAt(e->position().toPoint()));
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release of the press that opened the menu chooses nothing
        // unless the pointer was dragged onto an entry first.
        if (!pressed_ && !hovered_) return;
        pressed_ = false;
        const int i = entryAt(e->position().toPoint());
        if (i >= 0) choose(i);
    }

    // Leaving the menu removes the highlight.
    void leaveEvent(QEvent*) override { setCurrent(-1); }

    void keyPressEvent(QKeyEvent* e) override {
        const int n = static_cast<int>(rects_.size());
        switch (e->key()) {
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_Down:
            // Wraps round: with 5 entries, Down from 4 goes to 0, and Up from 0 goes to (0 + 5 -
            // 1) % 5 = 4.
            if (n) setCurrent(current_ < 0 ? 0 : (current_ + 1) % n);
            return;
        case Qt::Key_Up:
            if (n) setCurrent(current_ < 0 ? n - 1 : (current_ + n - 1) % n);
            return;
        case Qt::Key_Home:
            if (n) setCurrent(0);
            return;
        case Qt::Key_End:
            if (n) setCurrent(n - 1);
            return;
        case Qt::Key_Right:
        case Qt::Key_Left:
            if (n) setCurrent(besideColumn(e->key() == Qt::Key_Right ? 1 : -1));
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (current_ >= 0) choose(current_);
            return;
        default:
            // Other keys go to QWidget.
            QWidget::keyPressEvent(e);
        }
    }

private:
    // The option an entry is measured with (no rectangle yet).
    QStyleOptionMenuItem measureOption(int i) const {
        QStyleOptionMenuItem opt;
        opt.initFrom(this);
        opt.menuItemType = QStyleOptionMenuItem::Normal;
        opt.checkType = QStyleOptionMenuItem::NotCheckable;
        opt.menuHasCheckableItems = false;
        opt.maxIconWidth = 0;
        opt.reservedShortcutWidth = 0;
        opt.font = font();
        opt.text = qs(owner_.items_[static_cast<size_t>(i)].caption);
        return opt;
    }

    QStyleOptionMenuItem entryOption(int i) const {
        QStyleOptionMenuItem opt = measureOption(i);
        opt.menuRect = rect();
        opt.rect = rects_[static_cast<size_t>(i)];
        opt.state = QStyle::State_Enabled;
        if (i == current_) opt.state |= QStyle::State_Selected;
        return opt;
    }

    void layoutEntries() {
        const int n = owner_.count();
        rects_.assign(static_cast<size_t>(n), QRect());
        bars_.clear();
        const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
        const int hm = style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, this);
        const int vm = style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, this);
        margin_ = frame + vm;
        const int barGap = 3; // either side of a column's bar
        // Sizes first, then columns: an entry's width is its column's widest.
        std::vector<QSize> sizes(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            QStyleOptionMenuItem opt = measureOption(i);
            // The text's size from the font, which the style then enlarges by its menu-item
            // padding.
            const QSize text(fontMetrics().horizontalAdvance(opt.text), fontMetrics().height());
            sizes[static_cast<size_t>(i)] = style()->sizeFromContents(QStyle::CT_MenuItem, &opt, text, this);
        }
        int x = frame + hm;
        int bottom = margin_;
        // A column runs from `start` up to the next entry flagged columnBreak. Because `end`
        // begins at start + 1, entry 0's flag is never looked at. Entries A, B, C, D with a break
        // on C make the columns [A, B] and [C, D].
        for (int start = 0; start < n;) {
            int end = start + 1;
            while (end < n && !owner_.items_[static_cast<size_t>(end)].columnBreak) ++end;
            int w = 0;
            for (int i = start; i < end; ++i) w = std::max(w, sizes[static_cast<size_t>(i)].width());
            int y = margin_;
            for (int i = start; i < end; ++i) {
                rects_[static_cast<size_t>(i)] = QRect(x, y, w, sizes[static_cast<size_t>(i)].height());
                y += sizes[static_cast<size_t>(i)].height();
            }
            bottom = std::max(bottom, y);
            x += w;
            if (end < n) {
                // The bar sits barGap to the right of the column. The next column starts 3 + 2 + 3
                // = 8 pixels further on, room for the gaps and the bar's two-pixel etched line.
                bars_.push_back(x + barGap);
                x += 2 * barGap + 2;
            }
            start = end;
        }
        // The width runs to the last column's right edge plus margin and frame; the height is the
        // tallest column plus the margin below.
        setFixedSize(x + hm + frame, bottom + margin_);
    }

    // Answers the first rectangle that holds the point, or -1 on the margins or between columns.
    int entryAt(QPoint p) const {
        for (int i = 0; i < static_cast<int>(rects_.size()); ++i)
            if (rects_[static_cast<size_t>(i)].contains(p)) return i;
        return -1;
    }

    // The entry in the neighbouring column (wrapping round) at the height of
    // the current one, or that column's last when it is shorter.
    int besideColumn(int step) const {
        std::vector<int> starts;
        for (int i = 0; i < owner_.count(); ++i)
            if (i == 0 || owner_.items_[static_cast<size_t>(i)].columnBreak) starts.push_back(i);
        const int cols = static_cast<int>(starts.size());
        // With no entry current, the move goes to the first entry.
        if (current_ < 0) return 0;
        int col = 0;
        while (col + 1 < cols && starts[static_cast<size_t>(col + 1)] <= current_) ++col;
        const int row = current_ - starts[static_cast<size_t>(col)];
        // The double modulo keeps the target in range for a step of -1: from column 0 of 2, (-1 %
        // 2 + 2) % 2 = 1. With starts {0, 3} and entry 4 current (row 1 of column 1), Right goes
        // to min(0 + 1, 2) = 1.
        const int target = ((col + step) % cols + cols) % cols;
        const int first = starts[static_cast<size_t>(target)];
        const int last = (target + 1 < cols ? starts[static_cast<size_t>(target + 1)] : owner_.count()) - 1;
        return std::min(first + row, last);
    }

    void setCurrent(int i) {
        // An unchanged entry causes no repaint.
        if (i == current_) return;
        current_ = i;
        update();
    }

    void choose(int i) {
        close();
        // The class library runs the handler after the menu has closed.
        TPopupMenu* owner = &owner_;
        // Queued on this widget, the call runs from the event loop after the menu has closed. Qt
        // drops it if the widget is destroyed first.
        QMetaObject::invokeMethod(this, [owner, i] { owner->click(i); }, Qt::QueuedConnection);
    }

    TPopupMenu& owner_;
    std::vector<QRect> rects_;
    std::vector<int> bars_;
    int margin_ = 0;
    int current_ = -1;
    bool pressed_ = false;
    bool hovered_ = false;
};

// The menu widget has no parent, so the unique_ptr is its only owner.
TPopupMenu::TPopupMenu() : menu_(std::make_unique<MenuWidget>(*this)) {}

TPopupMenu::~TPopupMenu() = default;

int TPopupMenu::add(std::string_view caption, std::function<void()> onClick) {
    items_.push_back({std::string(caption), std::move(onClick)});
    // Answers the new entry's index.
    return count() - 1;
}

void TPopupMenu::insert(int index, std::string_view caption, std::function<void()> onClick) {
    // The index is clamped, so insert(99, ...) on three entries appends at index 3.
    index = std::clamp(index, 0, count());
    items_.insert(items_.begin() + index, {std::string(caption), std::move(onClick)});
}

std::string TPopupMenu::caption(int index) const {
    if (index < 0 || index >= count()) return {};
    return items_[static_cast<size_t>(index)].caption;
}

void TPopupMenu::setColumnBreak(int index, bool on) {
    // Entry 0 never takes a break, so no column starts empty; an index out of range is ignored.
    if (index > 0 && index < count()) items_[static_cast<size_t>(index)].columnBreak = on;
}

bool TPopupMenu::columnBreak(int index) const {
    return index > 0 && index < count() && items_[static_cast<size_t>(index)].columnBreak;
}

void TPopupMenu::click(int index) {
    if (index < 0 || index >= count()) return;
    // A copy: the handler may change the menu.
    std::function<void()> h = items_[static_cast<size_t>(index)].onClick;
    if (h) guarded(h);
}

// x and y are screen coordinates, since the menu is a top-level window.
void TPopupMenu::popup(int x, int y) { menu_->open(QPoint(x, y)); }

bool TPopupMenu::isOpen() const { return menu_->isVisible(); }

QWidget* TPopupMenu::menu() const { return menu_.get(); }

QRect TPopupMenu::entryRect(int index) const { return menu_->entryRect(index); }

} // namespace ui
