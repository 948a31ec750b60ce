#pragma once
#include "ui/form.h"

class Tbildervonmir : public ui::TForm {
public:
    Tbildervonmir();
};

extern Tbildervonmir* bildervonmir;
