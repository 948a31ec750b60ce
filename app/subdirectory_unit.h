#pragma once
#include "ui/form.h"
#include "ui/grid.h"

#include <memory>

class Tsubdirectory : public ui::TForm {
public:
    Tsubdirectory();
    // Hidden work grids.
    std::unique_ptr<ui::TStringGrid> dateien = std::make_unique<ui::TStringGrid>(5, 1);
    std::unique_ptr<ui::TStringGrid> verzeichnisse = std::make_unique<ui::TStringGrid>(5, 1);
};

extern Tsubdirectory* subdirectory;
