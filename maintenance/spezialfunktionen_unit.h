#pragma once
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/grid.h"

#include <memory>

class Tspezialfunktionen : public ui::TForm {
public:
    Tspezialfunktionen();
    // The folders to process (shown); the working set, one MP3 per row with
    // its path in column 0 (hidden); the findings (hidden).
    std::unique_ptr<ui::TStringGrid> StringGrid1 = std::make_unique<ui::TStringGrid>(1, 1);
    std::unique_ptr<ui::TStringGrid> StringGrid2 = std::make_unique<ui::TStringGrid>(2, 1);
    std::unique_ptr<ui::TStringGrid> StringGrid3 = std::make_unique<ui::TStringGrid>(5, 1);
    std::unique_ptr<ui::TLabel> Dateicountlabel;
};

extern Tspezialfunktionen* spezialfunktionen;
