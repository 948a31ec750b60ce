#pragma once
#include "ui/form.h"
#include "ui/timer.h"

class Tsonbrixkonfig : public ui::TForm {
public:
    Tsonbrixkonfig();
    // The periodic check of the automatic index update.
    ui::TTimer autoaktualisierungstimer{60000};
};

extern Tsonbrixkonfig* sonbrixkonfig;
