#pragma once
#include "ui/form.h"

class Tdateiloeschen : public ui::TForm {
public:
    Tdateiloeschen();
};

extern Tdateiloeschen* dateiloeschen;
