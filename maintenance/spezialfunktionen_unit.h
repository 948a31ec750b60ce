#pragma once
#include "ui/form.h"
#include "ui/grid.h"

#include <memory>

class Tspezialfunktionen : public ui::TForm {
public:
    Tspezialfunktionen();
    // Hidden work grids.
    std::unique_ptr<ui::TStringGrid> StringGrid1 = std::make_unique<ui::TStringGrid>(5, 1);
    std::unique_ptr<ui::TStringGrid> StringGrid2 = std::make_unique<ui::TStringGrid>(5, 1);
    std::unique_ptr<ui::TStringGrid> StringGrid3 = std::make_unique<ui::TStringGrid>(5, 1);
};

extern Tspezialfunktionen* spezialfunktionen;
