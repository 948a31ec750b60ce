#pragma once
// A window shown (not modally) while a modal window runs stays usable, as
// with the class library: the walk window or the status window shown from
// inside the directory chooser. It joins the modal stack above the running
// modal window for as long as it is shown.
class QWidget;

namespace ui {

void showAboveModal(QWidget* w);

} // namespace ui
