#pragma once
#include "ui/form.h"

class Tzukleinesmp3 : public ui::TForm {
public:
    Tzukleinesmp3();
};

extern Tzukleinesmp3* zukleinesmp3;
