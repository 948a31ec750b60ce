#pragma once
// The picture window that the information window opens.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>

class Tbildervonmir : public ui::TForm {
public:
    Tbildervonmir();
    std::unique_ptr<ui::TImage> Image1;
    std::unique_ptr<ui::TButton> schliessen;
    void schliessenClick();
};

extern Tbildervonmir* bildervonmir;
