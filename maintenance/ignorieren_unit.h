#pragma once
#include "ui/form.h"

class Tignorieren : public ui::TForm {
public:
    Tignorieren();
};

extern Tignorieren* ignorieren;
