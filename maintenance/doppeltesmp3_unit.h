#pragma once
#include "ui/form.h"

class Tdoppeltesmp3 : public ui::TForm {
public:
    Tdoppeltesmp3();
};

extern Tdoppeltesmp3* doppeltesmp3;
