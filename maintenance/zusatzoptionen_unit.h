#pragma once
#include "ui/form.h"

class TZusatzoptionen : public ui::TForm {
public:
    TZusatzoptionen();
};

extern TZusatzoptionen* Zusatzoptionen;
