#include "maintenance/ignorieren_unit.h"

Tignorieren* ignorieren = nullptr;

Tignorieren::Tignorieren() : ui::TForm("ignorieren", "MP3's ignorieren") {}
