#pragma once
#include "ui/form.h"

class TAutoclosedialog : public ui::TForm {
public:
    TAutoclosedialog();
};

extern TAutoclosedialog* Autoclosedialog;
