#pragma once
#include "ui/form.h"

class TDateicopy : public ui::TForm {
public:
    TDateicopy();
};

extern TDateicopy* Dateicopy;
