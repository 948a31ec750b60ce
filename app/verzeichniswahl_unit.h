#pragma once
#include "ui/form.h"

class Tverzeichniswahl : public ui::TForm {
public:
    Tverzeichniswahl();
};

extern Tverzeichniswahl* verzeichniswahl;
