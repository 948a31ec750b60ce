#pragma once
// Events and window styles that the thin controls do not carry themselves:
// a key-press handler on any control, a mouse-move handler, a fixed single
// border and a window centred on the desktop.
#include "ui/controls.h"

#include <functional>

namespace ui {

class TForm;

// The control's OnKeyPress (a CP1252 byte; set it to 0 to swallow the key).
void setOnKeyPress(TControl& c, KeyPressHandler h);
// The control's OnMouseMove: runs when the pointer moves over it or over
// one of its parts.
void setOnMouseMove(TControl& c, std::function<void()> h);
// bsSingle with system menu and minimise box: the user cannot resize; the
// program still sets the size with setClientHeight / setClientWidth.
void setFixedSingleBorder(TForm& f);
// The height the program sets on a fixed window.
void setFixedClientHeight(TForm& f, int h);
// bsDialog: a title bar with the close box only, fixed size; `onTop` keeps
// it above the other windows.
void setDialogBorder(TForm& f, bool onTop);
// Centred on the screen of the main window, now and at every show.
void centerOnDesktop(TForm& f);
// Centred on the main window at every show (wholly on the screen): the
// place of a window that has none of its own.
void centerOnMainWindow(TForm& f);

} // namespace ui
