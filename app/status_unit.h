#pragma once
#include "ui/form.h"

class TStatus : public ui::TForm {
public:
    TStatus();
};

extern TStatus* Status;
