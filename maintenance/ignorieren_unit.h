#pragma once
// The duplicate search's ignore words: a pair whose first name holds one of
// them is not listed.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>

class Tignorieren : public ui::TForm {
public:
    Tignorieren();

    std::unique_ptr<ui::TCheckBox> CheckBox1;
    std::unique_ptr<ui::TEdit> Edit1, Edit2, Edit3, Edit4, Edit5, Edit6;
    std::unique_ptr<ui::TButton> ok;

    void okClick();
};

extern Tignorieren* ignorieren;
