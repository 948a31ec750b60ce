#pragma once
#include "ui/form.h"

class Tzukleinesmp3 : public ui::TForm {
public:
    Tzukleinesmp3();
    // The review's step to the finding at `pruefposition`.
    void weiterClick();
};

extern Tzukleinesmp3* zukleinesmp3;
