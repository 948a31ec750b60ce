/*
 * Wraps a QTabWidget. Each page is a plain widget added as a tab, and captions are converted
 * between CP1252 and Qt text. Tab geometry comes from the tab bar.
 */
#include "ui/pagecontrol.h"

#include "ui/qtext.h"

#include <QTabBar>
#include <QTabWidget>

namespace ui {

TPageControl::TPageControl(QWidget* parent) : TControl(new QTabWidget(parent)) {
    t_ = static_cast<QTabWidget*>(w_);
    // Nine pages fit in rows of tabs on Windows; here the tab bar scrolls.
    t_->setUsesScrollButtons(true);
    // Captions are never shortened; tabs that do not fit are reached with the scroll buttons.
    t_->setElideMode(Qt::ElideNone);
}

QWidget* TPageControl::addPage(std::string_view caption) {
    auto* p = new QWidget();
    // The page paints its own window-coloured background.
    p->setAutoFillBackground(true);
    t_->addTab(p, qs(caption));
    return p;
}

int TPageControl::pageCount() const { return t_->count(); }
QWidget* TPageControl::page(int i) const { return t_->widget(i); }
std::string TPageControl::pageCaption(int i) const { return cps(t_->tabText(i)); }
int TPageControl::activePageIndex() const { return t_->currentIndex(); }
void TPageControl::setActivePageIndex(int i) {
    // An index outside the pages is ignored.
    if (i >= 0 && i < t_->count()) t_->setCurrentIndex(i);
}

QRect TPageControl::tabRect(int i) const {
    QTabBar* bar = t_->tabBar();
    const QRect r = bar->tabRect(i);
    // The rectangle comes in tab-bar coordinates; mapTo moves it into the tab widget's
    // coordinates.
    return QRect(bar->mapTo(t_, r.topLeft()), r.size());
}

int TPageControl::tabsWidth() const { return t_->tabBar()->sizeHint().width() + 4; }

} // namespace ui
