#pragma once
// An action's shortcut: the key runs the handler while the window (or one
// of its controls) is active, as the class library's action lists do.
#include <functional>
#include <memory>

class QShortcut;
class QWidget;

namespace ui {

class TShortcut {
public:
    // `key` is a capital letter; `ctrl` adds the control key.
    TShortcut(QWidget* window, char key, bool ctrl, std::function<void()> onExecute);
    ~TShortcut();
    TShortcut(const TShortcut&) = delete;
    TShortcut& operator=(const TShortcut&) = delete;
    std::function<void()> OnExecute;

private:
    QShortcut* s_;
};

} // namespace ui
