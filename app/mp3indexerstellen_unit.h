#pragma once
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/grid.h"

#include <memory>

class Tmp3indexerstellen : public ui::TForm {
public:
    Tmp3indexerstellen();
    // The folders read (shown) and, below the "#EXTM3U" header row, one
    // file path per row (hidden); the directory chooser fills both.
    std::unique_ptr<ui::TStringGrid> StringGrid1 = std::make_unique<ui::TStringGrid>(1, 1);
    std::unique_ptr<ui::TStringGrid> StringGrid2 = std::make_unique<ui::TStringGrid>(1, 1);
    std::unique_ptr<ui::TLabel> Dateicountlabel;
};

extern Tmp3indexerstellen* mp3indexerstellen;
