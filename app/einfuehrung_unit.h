#pragma once
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>

class Teinfuehrung : public ui::TForm {
public:
    Teinfuehrung();
    std::unique_ptr<ui::TLabel> Info;
};

extern Teinfuehrung* einfuehrung;
