#pragma once
#include "ui/form.h"
#include "ui/grid.h"

#include <memory>

class Tmp3indexerstellen : public ui::TForm {
public:
    Tmp3indexerstellen();
    // Hidden work grids.
    std::unique_ptr<ui::TStringGrid> StringGrid1 = std::make_unique<ui::TStringGrid>(5, 1);
    std::unique_ptr<ui::TStringGrid> StringGrid2 = std::make_unique<ui::TStringGrid>(5, 1);
};

extern Tmp3indexerstellen* mp3indexerstellen;
