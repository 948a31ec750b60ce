#pragma once
#include "ui/form.h"

class Tregisterform : public ui::TForm {
public:
    Tregisterform();
};

extern Tregisterform* registerform;
