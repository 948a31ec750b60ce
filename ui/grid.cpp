/*
 * Keeps a table of strings in the grid itself and, once createView has run, shows it through a
 * QTableView whose GridModel reads every count and text back from the grid. A change to one cell
 * repaints that cell, while other changes reset the whole model and select row_ again. Between
 * beginUpdate and endUpdate those changes only set dirty_, and the outermost endUpdate does one
 * reset. rowRef hands out a writable row and queues the reset for later. The view's clicks, keys
 * and current-row moves go to the grid's handlers.
 */
#include "ui/grid.h"

#include "ui/app.h"
#include "ui/keys.h"
#include "ui/qtext.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace ui {

// Holds no cells of its own, so the grid must outlive it: every count and text is asked of the
// grid at each query.
class GridModel : public QAbstractTableModel {
    // Most characters handed to Qt per cell: a cell of 10000 characters shows its first 4096.
    static constexpr size_t kDrawnChars = 4096;

public:
    GridModel(TStringGrid* g, QObject* parent) : QAbstractTableModel(parent), g_(g) {}
    // A valid parent is a cell, and cells have no children, so the table stays flat.
    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : g_->rowCount(); }
    int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : g_->colCount(); }
    // Only the display role is answered, so colours and fonts come from the view's palette.
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // A cell shows at most a few thousand characters: more never fits a
        // row, and laying out a title of megabytes at every repaint would
        // hold the window for good.
        const std::string& c = g_->cell(i.column(), i.row());
        if (c.size() > kDrawnChars) return qs(std::string_view(c).substr(0, kDrawnChars));
        return qs(c);
    }
    // The one blank row of an empty list cannot be selected: nothing is
    // there to choose, and a selected blank row reads as a hit.
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        if (g_->blank()) return Qt::ItemIsEnabled;
        return QAbstractTableModel::flags(i);
    }
    // An empty begin/end pair: the data has already changed in the grid, so the views just ask for
    // every count and text again.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // Takes the column first, as the grid's cell() does, while index() wants the row first.
    void cellChanged(int c, int r) {
        QModelIndex i = index(r, c);
        emit dataChanged(i, i);
    }

private:
    TStringGrid* g_;
};

namespace {
// cell() returns a reference for positions outside the table, so the empty string it points to
// must outlive every caller.
const std::string kEmpty;

// A grid without any text is an empty list: its one blank row stays the
// current row for the program, but the list shows no focus mark on it.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(TStringGrid* g, QObject* parent) : QStyledItemDelegate(parent), g_(g) {}

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        // Removes only the focus mark; the model's flags are what keep the blank row from being
        // selected.
        if (g_->blank()) o->state &= ~QStyle::State_HasFocus;
    }

private:
    TStringGrid* g_;
};

class GridView : public QTableView {
public:
    GridView(TStringGrid* g, QWidget* parent) : QTableView(parent), g_(g) {}

protected:
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (g_->OnContextPopup) guarded([&] { g_->OnContextPopup(e->globalPos().x(), e->globalPos().y()); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QTableView::mouseDoubleClickEvent(e);
        // The base class runs first, so the current row, and row_ with it, has moved before
        // OnDblClick reads it.
        if (g_->OnDblClick) guarded(g_->OnDblClick);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QTableView::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && g_->OnClick) guarded(g_->OnClick);
    }

private:
    TStringGrid* g_;
};
} // namespace

// At least one column, and a negative row count becomes zero; every column starts 64 pixels wide.
TStringGrid::TStringGrid(int cols, int rows) : cols_(std::max(cols, 1)) {
    rows_.resize(static_cast<size_t>(std::max(rows, 0)), std::vector<std::string>(static_cast<size_t>(cols_)));
    widths_.assign(static_cast<size_t>(cols_), 64);
}

// Marks the grid as gone, so that a reset queued by changedLater that runs afterwards does
// nothing.
TStringGrid::~TStringGrid() { *self_ = nullptr; }

void TStringGrid::setColCount(int n) {
    n = std::max(n, 1);
    if (n == cols_) return;
    cols_ = n;
    // Fewer columns cut off the last cells of each row; added columns start empty and 64 pixels
    // wide.
    for (auto& r : rows_) r.resize(static_cast<size_t>(n));
    widths_.resize(static_cast<size_t>(n), 64);
    changed();
}

void TStringGrid::setRowCount(int n) {
    n = std::max(n, 0);
    if (n == rowCount()) return;
    const size_t want = static_cast<size_t>(n);
    if (!keepRows_) {
        // Without kept storage, removed rows are freed and added rows start with cols_ empty
        // cells.
        rows_.resize(want, std::vector<std::string>(static_cast<size_t>(cols_)));
    } else if (want < rows_.size()) {
        // Last row first, so the growth (from the back) takes them in their
        // old order: row after row of texts that already have room.
        spare_.insert(spare_.end(), std::make_move_iterator(rows_.rbegin()),
                      std::make_move_iterator(rows_.rend() - n));
        // Drops the moved-from tail: with 5 rows cut to 2, rows 4, 3 and 2 went to spare_ in that
        // order, so row 2 is at the back and is the first to come back when the grid grows again.
        rows_.resize(want);
    } else {
        while (rows_.size() < want) {
            if (spare_.empty()) {
                rows_.emplace_back(static_cast<size_t>(cols_));
                continue;
            }
            // The kept rows lie apart on the heap: fetch the next ones' cells
            // and texts ahead, as a growth by one row per hit takes them.
            const size_t k = spare_.size();
            // The second argument marks the fetch as being for writing, as clear() and resize()
            // below write those cells.
            if (k > 8) __builtin_prefetch(spare_[k - 8].data(), 1);
            if (k > 4)
                for (std::string& c : spare_[k - 4]) __builtin_prefetch(c.data(), 1);
            std::vector<std::string>& r = rows_.emplace_back(std::move(spare_.back()));
            spare_.pop_back();
            // Clearing keeps each string's capacity, so new texts of similar length need no
            // allocation; resize matches a column count changed since the row was kept.
            for (std::string& c : r) c.clear();
            r.resize(static_cast<size_t>(cols_));
        }
    }
    // Keeps the current row inside the table; with no rows left it becomes -1.
    if (row_ >= n) row_ = n - 1;
    changed();
}

bool TStringGrid::blank() const {
    // A list of more rows is not an empty one, even before its cells are
    // filled; so a repaint of a long list walks no cells.
    if (rowCount() > fixedRows + 1) return false;
    // With at most fixedRows + 1 rows, every cell is checked, the fixed rows' cells included.
    for (const auto& r : rows_)
        for (const auto& c : r)
            if (!c.empty()) return false;
    return true;
}

void TStringGrid::keepRowStorage(bool on) {
    keepRows_ = on;
    // Swapping with an empty vector frees the kept rows' memory, which clear() alone would keep.
    if (!on) std::vector<std::vector<std::string>>().swap(spare_);
}

const std::string& TStringGrid::cell(int col, int row) const {
    if (col < 0 || col >= cols_ || row < 0 || row >= rowCount()) return kEmpty;
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::setCell(int col, int row, std::string value) {
    // Writes outside the table are ignored.
    if (col < 0 || col >= cols_ || row < 0 || row >= rowCount()) return;
    rows_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(value);
    changedCell(col, row);
}

// The row must exist, as no range check is made here. The caller writes to it after this returns,
// so the repaint is queued, or within an update left to endUpdate.
std::vector<std::string>& TStringGrid::rowRef(int row) {
    if (model_) {
        if (updating_) dirty_ = true;
        else changedLater();
    }
    return rows_[static_cast<size_t>(row)];
}

void TStringGrid::changedLater() {
    // Any number of calls in one turn of the event loop queue only one reset; changed() clears
    // pending_, so a queued call after a direct reset does nothing.
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        model_,
        [alive = self_] {
            TStringGrid* g = *alive;
            if (!g || !g->pending_) return;
            g->pending_ = false;
            g->changed();
        },
        Qt::QueuedConnection);
}

void TStringGrid::clearCells() {
    for (auto& r : rows_)
        for (auto& c : r) c.clear();
    changed();
}

void TStringGrid::swapRows(int a, int b) {
    // Row indexes out of range leave the grid unchanged.
    if (a < 0 || b < 0 || a >= rowCount() || b >= rowCount()) return;
    std::swap(rows_[static_cast<size_t>(a)], rows_[static_cast<size_t>(b)]);
    changed();
}

void TStringGrid::deleteRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    rows_.erase(rows_.begin() + row);
    // Deleting the last row while it is current moves the current row up to the new last one.
    if (row_ >= rowCount()) row_ = rowCount() - 1;
    changed();
}

void TStringGrid::insertRow(int row) {
    // The position is clamped: insertRow(99) on 3 rows appends the new row at index 3.
    row = std::clamp(row, 0, rowCount());
    rows_.insert(rows_.begin() + row, std::vector<std::string>(static_cast<size_t>(cols_)));
    changed();
}

void TStringGrid::beginUpdate() { ++updating_; }

void TStringGrid::endUpdate() {
    // With nested pairs only the outermost end acts, and only when something changed inside; a
    // surplus endUpdate at zero is ignored.
    if (updating_ > 0 && --updating_ == 0 && dirty_) {
        dirty_ = false;
        pending_ = false;
        if (model_) model_->reset();
        if (view_ && row_ >= 0 && row_ < rowCount()) view_->selectRow(row_);
    }
}

void TStringGrid::changed() {
    if (!model_) return;
    if (updating_) {
        dirty_ = true;
        return;
    }
    pending_ = false;
    model_->reset();
    if (view_ && row_ >= 0 && row_ < rowCount()) {
        // Signals are blocked, so the program's own reselection does not reach OnSelectCell.
        QSignalBlocker b(view_->selectionModel());
        view_->selectRow(row_);
    }
}

void TStringGrid::changedCell(int col, int row) {
    if (!model_) return;
    if (updating_) {
        dirty_ = true;
        return;
    }
    model_->cellChanged(col, row);
    // The first text in an empty list makes its current row selectable.
    if (view_ && row_ >= 0 && row_ < rowCount() && !view_->selectionModel()->hasSelection() && !blank()) {
        QSignalBlocker b(view_->selectionModel());
        view_->selectRow(row_);
    }
}

void TStringGrid::setRow(int r) {
    // Out-of-range rows are ignored; the row is selected without calling OnSelectCell and scrolled
    // into view.
    if (r < 0 || r >= rowCount()) return;
    row_ = r;
    if (view_) {
        QSignalBlocker b(view_->selectionModel());
        view_->selectRow(r);
        view_->scrollTo(model_->index(r, 0));
    }
}

int TStringGrid::topRow() const {
    if (!view_) return fixedRows;
    // rowAt(0) names the row at the top of the viewport, and -1 when there is none, which is
    // answered as 0.
    int r = view_->rowAt(0);
    return r < 0 ? 0 : r;
}

void TStringGrid::setTopRow(int r) {
    if (view_ && r >= 0 && r < rowCount()) view_->scrollTo(model_->index(r, 0), QAbstractItemView::PositionAtTop);
}

int TStringGrid::visibleRowCount() const {
    if (!view_) return 0;
    // A 200-pixel viewport with 18-pixel rows gives 11; the answer is at least 1, and the inner
    // max keeps a zero row height from dividing.
    return std::max(1, view_->viewport()->height() / std::max(1, rowHeight_));
}

int TStringGrid::colWidth(int col) const {
    if (col < 0 || col >= cols_) return 0;
    return widths_[static_cast<size_t>(col)];
}

void TStringGrid::setColWidth(int col, int w) {
    if (col < 0 || col >= cols_) return;
    widths_[static_cast<size_t>(col)] = w;
    if (view_) view_->setColumnWidth(col, w);
}

void TStringGrid::setDefaultRowHeight(int h) {
    rowHeight_ = h;
    if (view_) view_->verticalHeader()->setDefaultSectionSize(h);
}

void TStringGrid::setBounds(int l, int t, int w, int h) {
    if (view_) view_->setGeometry(l, t, w, h);
}
int TStringGrid::left() const { return view_ ? view_->x() : 0; }
int TStringGrid::top() const { return view_ ? view_->y() : 0; }
int TStringGrid::width() const { return view_ ? view_->width() : 0; }
int TStringGrid::height() const { return view_ ? view_->height() : 0; }
int TStringGrid::borderWidth() const { return view_ ? view_->frameWidth() : 0; }

void TStringGrid::setTextColor(int rgb) {
    if (!view_) return;
    QPalette p = view_->palette();
    // 0xRRGGBB is split into its channels: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    p.setColor(QPalette::Text, QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    view_->setPalette(p);
}
void TStringGrid::setFillColor(int rgb) {
    if (!view_) return;
    QPalette p = view_->palette();
    p.setColor(QPalette::Base, QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    view_->setPalette(p);
}

int TStringGrid::textColor() const {
    // The colour comes back as 0xRRGGBB with alpha masked off, and -1 before a view exists.
    return view_ ? static_cast<int>(view_->palette().color(QPalette::Text).rgb() & 0xFFFFFFu) : -1;
}
int TStringGrid::fillColor() const {
    return view_ ? static_cast<int>(view_->palette().color(QPalette::Base).rgb() & 0xFFFFFFu) : -1;
}

void TStringGrid::setFocus() {
    if (view_) view_->setFocus(Qt::OtherFocusReason);
}

bool TStringGrid::focused() const { return view_ && view_->hasFocus(); }

QTableView* TStringGrid::createView(QWidget* parent) {
    // A second call returns the first view and ignores its parent; the model and delegate are
    // children of the view and go with it.
    if (view_) return view_;
    auto* v = new GridView(this, parent);
    model_ = new GridModel(this, v);
    v->setModel(model_);
    v->setItemDelegate(new GridDelegate(this, v));
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(rowHeight_);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setShowGrid(false);
    v->setWordWrap(false);
    v->setTabKeyNavigation(false);
    // Widths and row height set before the view existed are applied now.
    for (int c = 0; c < cols_; ++c) v->setColumnWidth(c, widths_[static_cast<size_t>(c)]);
    // The only place that keeps row_ in step with the user's moves in the view.
    QObject::connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged,
                     [this](const QModelIndex& cur, const QModelIndex&) {
                         if (!cur.isValid()) return;
                         row_ = cur.row();
                         if (OnSelectCell) guarded([&] { OnSelectCell(row_); });
                     });
    v->installEventFilter(new KeyFilter(v, &OnKeyDown, &OnKeyPress));
    view_ = v;
    return v;
}

} // namespace ui
