#pragma once
// String grid: cells are data (rows of CP1252 strings). A hidden grid is data
// only; a visible one shows the data through a Qt model, so searching and
// sorting never touch widgets.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class QTableView;

namespace ui {

class GridModel;

class TStringGrid {
public:
    explicit TStringGrid(int cols = 5, int rows = 1);
    ~TStringGrid();
    TStringGrid(const TStringGrid&) = delete;
    TStringGrid& operator=(const TStringGrid&) = delete;

    int colCount() const { return cols_; }
    void setColCount(int n);
    int rowCount() const { return static_cast<int>(rows_.size()); }
    void setRowCount(int n);

    // Empty text for a cell outside the grid.
    const std::string& cell(int col, int row) const;
    // Writes outside the grid are ignored.
    void setCell(int col, int row, std::string value);
    // Writes through the reference reach the view: inside an update at its
    // end, else once the event loop runs (many writes, one notification).
    std::vector<std::string>& rowRef(int row);
    const std::vector<std::string>& rowRef(int row) const { return rows_[static_cast<size_t>(row)]; }
    void clearCells(); // every cell empty, counts unchanged
    // No text in any cell of its (at most one) row below the fixed ones: an
    // empty list, which the view shows without selection.
    bool blank() const;
    // A list that is emptied and refilled by every search keeps the rows a
    // shrink gives up, with their texts' storage, for its next growth: no
    // row is freed and allocated anew, which for 100,000 rows costs more
    // than the search. Off by default; off again frees the kept rows.
    void keepRowStorage(bool on);
    bool keepsRowStorage() const { return keepRows_; }
    void swapRows(int a, int b);
    void deleteRow(int row);
    void insertRow(int row);
    // Bulk change: notify the view once at the end.
    void beginUpdate();
    void endUpdate();

    // The current row (selection); -1 for none.
    int row() const { return row_; }
    void setRow(int r);
    int topRow() const;
    void setTopRow(int r);
    int visibleRowCount() const;

    int colWidth(int col) const;
    void setColWidth(int col, int w);
    int defaultRowHeight() const { return rowHeight_; }
    void setDefaultRowHeight(int h);
    int fixedRows = 0;

    // Place and colours of the view (nothing for a grid without one).
    void setBounds(int left, int top, int width, int height);
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    // The width of the view's border around its cells (0 without a view).
    int borderWidth() const;
    void setTextColor(int rgb); // 0xRRGGBB
    void setFillColor(int rgb);
    // The view's colours in force (-1 for a grid without one).
    int textColor() const;
    int fillColor() const;

    // The view, made on first use, owned by `parent`.
    QTableView* createView(QWidget* parent);
    QTableView* view() const { return view_; }
    // Keyboard focus of the view; nothing for a grid without one.
    void setFocus();
    bool focused() const;
    bool hasView() const { return view_ != nullptr; }

    std::function<void(int row)> OnSelectCell;
    std::function<void()> OnClick; // a click with the left button
    std::function<void()> OnDblClick;
    std::function<void(int& key, bool shift, bool ctrl)> OnKeyDown;
    std::function<void(char& ch)> OnKeyPress;
    std::function<void(int x, int y)> OnContextPopup;

private:
    friend class GridModel;
    void changed();
    void changedCell(int col, int row);
    void changedLater();
    int cols_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<int> widths_;
    // Rows given up by a shrink while keepRows_ is set; their cells are
    // emptied (storage kept) when they are taken back.
    std::vector<std::vector<std::string>> spare_;
    bool keepRows_ = false;
    int row_ = 0;
    int rowHeight_ = 18;
    int updating_ = 0;
    bool dirty_ = false;
    // A notification of the view is on its way; the token tells the queued
    // call whether the grid still exists.
    bool pending_ = false;
    std::shared_ptr<TStringGrid*> self_ = std::make_shared<TStringGrid*>(this);
    QTableView* view_ = nullptr;
    GridModel* model_ = nullptr;
};

} // namespace ui
