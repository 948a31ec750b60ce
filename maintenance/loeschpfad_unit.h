#pragma once
#include "ui/form.h"

class Tloeschpfad : public ui::TForm {
public:
    Tloeschpfad();
};

extern Tloeschpfad* loeschpfad;
