#pragma once
// Key shortcuts of a window (the class library's action shortcuts): they
// act while the window or one of its controls has the keyboard.
#include <functional>

namespace ui {

class TForm;

// `vk` is a virtual-key code (VK_F1, 'A'..'Z', '0'..'9'); with `ctrl` the
// Ctrl key must be held.
void addShortcut(TForm& form, int vk, bool ctrl, std::function<void()> action);

} // namespace ui
