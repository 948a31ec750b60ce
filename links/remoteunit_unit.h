#pragma once
#include "ui/form.h"
#include "ui/timer.h"

// The serial terminal and its trace.
class Tremoteunit : public ui::TForm {
public:
    Tremoteunit();
    // Creates the serial port object; needs no window, so it runs while the
    // main window is created.
    static void remotefirst();
    ui::TTimer remotetimer{50};
};

extern Tremoteunit* remoteunit;
