#pragma once
// A pop-up menu: entries with captions and OnClick handlers, opened at a
// screen point. Captions are CP1252.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QMenu;

namespace ui {

class TPopupMenu {
public:
    TPopupMenu();
    ~TPopupMenu();
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;

    // Appends an entry; answers its position.
    int add(std::string_view caption, std::function<void()> onClick);
    // Puts an entry at `index` (clamped), so later commands take their place.
    void insert(int index, std::string_view caption, std::function<void()> onClick);
    int count() const { return static_cast<int>(items_.size()); }
    std::string caption(int index) const;
    // Runs the entry's handler, as choosing it does.
    void click(int index);

    // Opens the menu at the screen point and returns at once; a chosen entry
    // runs its handler from the event loop.
    void popup(int x, int y);
    bool isOpen() const;
    // The menu widget (for tests that click its entries).
    QMenu* menu() const { return menu_.get(); }

private:
    struct Item {
        std::string caption;
        std::function<void()> onClick;
    };
    void rebuild();
    std::vector<Item> items_;
    std::unique_ptr<QMenu> menu_;
};

} // namespace ui
