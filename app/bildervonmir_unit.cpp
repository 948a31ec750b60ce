#include "app/bildervonmir_unit.h"

Tbildervonmir* bildervonmir = nullptr;

Tbildervonmir::Tbildervonmir() : ui::TForm("bildervonmir", "Bilder") {}
