#pragma once
#include "ui/form.h"

class Twebconfig : public ui::TForm {
public:
    Twebconfig();
};

extern Twebconfig* webconfig;
