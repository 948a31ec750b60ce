#pragma once
// Font and cursor settings of a control that the thin controls do not
// carry themselves: size, bold, underline, a fixed-pitch font and the
// hand cursor of a link.
#include "ui/controls.h"

namespace ui {

// `pixelSize` 0 keeps the size.
void setFontStyle(TControl& c, int pixelSize, bool bold, bool underline);
// A fixed-pitch font, so that padded columns line up.
void setFixedPitch(TControl& c);
void setLinkCursor(TControl& c);
// A label's text centred within its width.
void setCentred(TLabel& l);

} // namespace ui
