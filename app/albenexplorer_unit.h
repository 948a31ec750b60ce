#pragma once
#include "ui/form.h"

class TAlbenExplorer : public ui::TForm {
public:
    TAlbenExplorer();
    // Takes the skin, docks and opens the window.
    void anzeigen();
};

extern TAlbenExplorer* AlbenExplorer;
