#pragma once
// A pop-up menu: entries with captions and OnClick handlers, opened at a
// screen point. Captions are CP1252. An entry can begin a new column, divided
// from the one before by a vertical bar (the class library's bar break).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QRect;
class QWidget;

namespace ui {

class MenuWidget;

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
    // The entry at `index` begins a new column behind a vertical bar; the
    // mark stays with the entry when others are inserted before it.
    void setColumnBreak(int index, bool on = true);
    bool columnBreak(int index) const;
    // Runs the entry's handler, as choosing it does.
    void click(int index);

    // Opens the menu at the screen point (moved only as far as it must to
    // fit on the screen) and returns at once; a chosen entry runs its
    // handler from the event loop once the menu has closed.
    void popup(int x, int y);
    bool isOpen() const;
    // The menu's window and an entry's place in it (for tests that click or
    // look at its entries).
    QWidget* menu() const;
    QRect entryRect(int index) const;

private:
    friend class MenuWidget;
    struct Item {
        std::string caption;
        std::function<void()> onClick;
        bool columnBreak = false;
    };
    std::vector<Item> items_;
    std::unique_ptr<MenuWidget> menu_;
};

} // namespace ui
