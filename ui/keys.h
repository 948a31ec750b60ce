#pragma once
// Translation of Qt key events into the class library's key handlers.
#include "ui/controls.h"

#include <QKeyEvent>
#include <QObject>

namespace ui {

// Windows virtual-key code of a Qt key, 0 when it has none.
int vkOf(const QKeyEvent* e);

// Runs OnKeyDown/OnKeyPress before the widget sees the key; a handler that
// sets the key to 0 swallows it.
class KeyFilter : public QObject {
public:
    KeyFilter(QObject* parent, KeyHandler* down, KeyPressHandler* press)
        : QObject(parent), down_(down), press_(press) {}

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    KeyHandler* down_;
    KeyPressHandler* press_;
};

} // namespace ui
