#include "app/dateicopy_unit.h"

TDateicopy* Dateicopy = nullptr;

TDateicopy::TDateicopy() : ui::TForm("Dateicopy", "MP3's verschieben / kopieren") {}
