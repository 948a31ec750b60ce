#pragma once
#include "ui/form.h"

class Tstatusframe : public ui::TForm {
public:
    Tstatusframe();
};

extern Tstatusframe* statusframe;
