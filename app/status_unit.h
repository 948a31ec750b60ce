#pragma once
// The copy-status window: one log line per file and a progress bar. Its
// users fill both; closing it by its close box asks the running loop to
// stop, which the loop notices because the window is no longer visible.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>

class TStatus : public ui::TForm {
public:
    TStatus();

    std::unique_ptr<ui::TMemo> Memo1;
    std::unique_ptr<ui::TGauge> Gauge1;

    void FormResize() override;
};

extern TStatus* Status;
