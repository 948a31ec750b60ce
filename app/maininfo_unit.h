#pragma once
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>

class Tmaininfo : public ui::TForm {
public:
    Tmaininfo();
    std::unique_ptr<ui::TButton> hilfe;
    void hilfeClick();
};

extern Tmaininfo* maininfo;
