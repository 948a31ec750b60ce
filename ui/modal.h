#pragma once
// A window shown (not modally) while a modal window runs stays usable, as
// with the class library: the walk window or the status window shown from
// inside the directory chooser, the trace window shown from the settings
// dialog. For as long as it is shown it is a transient of the running modal
// window: above it, and not blocked by it.
class QWidget;

namespace ui {

void showAboveModal(QWidget* w);

} // namespace ui
