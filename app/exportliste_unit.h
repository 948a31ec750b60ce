#pragma once
#include "ui/form.h"

class Texportliste : public ui::TForm {
public:
    Texportliste();
};

extern Texportliste* exportliste;
