/*
 * Builds the always-on-top status window with a read-only log above a progress bar, both sized to
 * the window.
 */
#include "app/status_unit.h"

#include "ui/hooks.h"

TStatus* Status = nullptr;

TStatus::TStatus() : ui::TForm("Status", "Status") {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(520, 320);
    Memo1 = std::make_unique<ui::TMemo>(this);
    Memo1->setReadOnly(true);
    Gauge1 = std::make_unique<ui::TGauge>(this, false);
    Gauge1->setColors(0x0000FF, 0xFFFFFF, 0x000000);
    FormResize();
    ui::centerOnDesktop(*this);
}

void TStatus::FormResize() {
    if (!Memo1 || !Gauge1) return;
    // 34 is 4 px top margin, 4 px gap, the gauge's 20 px and 6 px below it: at height 320 the memo
    // is 286 high and the gauge starts at y 294.
    Memo1->setBounds(4, 4, width() - 8, height() - 34);
    Gauge1->setBounds(4, height() - 26, width() - 8, 20);
}
