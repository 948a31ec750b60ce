#pragma once
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>

class Tmaininfo : public ui::TForm {
public:
    Tmaininfo();
    std::unique_ptr<ui::TButton> hilfe;
    std::unique_ptr<ui::TImage> Image1; // the program logo, also on the printout
    void hilfeClick();
};

extern Tmaininfo* maininfo;
