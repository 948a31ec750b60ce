#pragma once
#include "ui/form.h"

class Tmemoryinfo : public ui::TForm {
public:
    Tmemoryinfo();
};

extern Tmemoryinfo* memoryinfo;
