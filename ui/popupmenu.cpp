#include "ui/popupmenu.h"

#include "ui/app.h"
#include "ui/qtext.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace ui {

TPopupMenu::TPopupMenu() : menu_(std::make_unique<QMenu>()) {}

TPopupMenu::~TPopupMenu() = default;

int TPopupMenu::add(std::string_view caption, std::function<void()> onClick) {
    items_.push_back({std::string(caption), std::move(onClick)});
    rebuild();
    return count() - 1;
}

void TPopupMenu::insert(int index, std::string_view caption, std::function<void()> onClick) {
    index = std::clamp(index, 0, count());
    items_.insert(items_.begin() + index, {std::string(caption), std::move(onClick)});
    rebuild();
}

std::string TPopupMenu::caption(int index) const {
    if (index < 0 || index >= count()) return {};
    return items_[static_cast<size_t>(index)].caption;
}

void TPopupMenu::click(int index) {
    if (index < 0 || index >= count()) return;
    // A copy: the handler may change the menu.
    std::function<void()> h = items_[static_cast<size_t>(index)].onClick;
    if (h) guarded(h);
}

void TPopupMenu::rebuild() {
    menu_->clear();
    for (int i = 0; i < count(); ++i) {
        QAction* a = menu_->addAction(qs(items_[static_cast<size_t>(i)].caption));
        // The class library runs the handler after the menu has closed.
        QObject::connect(a, &QAction::triggered, menu_.get(), [this, i] { click(i); }, Qt::QueuedConnection);
    }
}

void TPopupMenu::popup(int x, int y) { menu_->popup(QPoint(x, y)); }

bool TPopupMenu::isOpen() const { return menu_->isVisible(); }

} // namespace ui
