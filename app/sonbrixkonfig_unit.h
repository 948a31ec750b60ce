#pragma once
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer.h"

#include <memory>

class Tsonbrixkonfig : public ui::TForm {
public:
    Tsonbrixkonfig();
    // The periodic check of the automatic index update.
    ui::TTimer autoaktualisierungstimer{60000};
    // The serial terminal's port state; the terminal writes it.
    std::unique_ptr<ui::TLabel> remotestatus;
};

extern Tsonbrixkonfig* sonbrixkonfig;
