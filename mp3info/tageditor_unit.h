#pragma once
#include "ui/form.h"

class TTageditor : public ui::TForm {
public:
    TTageditor();
};

extern TTageditor* Tageditor;
