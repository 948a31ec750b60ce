#pragma once
// A page control: tabs across the top, one page shown at a time. Each page
// is the parent of its controls. Choosing a page from code runs no change
// handler.
#include "ui/controls.h"

#include <string>
#include <string_view>
#include <vector>

class QTabWidget;

namespace ui {

class TPageControl : public TControl {
public:
    explicit TPageControl(QWidget* parent);
    // Adds a page with that caption; answers the page, the parent for its
    // controls (owned by the page control).
    QWidget* addPage(std::string_view caption);
    int pageCount() const;
    QWidget* page(int i) const;
    std::string pageCaption(int i) const;
    int activePageIndex() const;
    void setActivePageIndex(int i);
    // The tab of page `i` in the control's coordinates (for clicks).
    QRect tabRect(int i) const;
    // The width that shows every tab without scrolling.
    int tabsWidth() const;

private:
    QTabWidget* t_;
};

} // namespace ui
