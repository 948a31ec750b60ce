#include "maintenance/dateiloeschen_unit.h"

Tdateiloeschen* dateiloeschen = nullptr;

Tdateiloeschen::Tdateiloeschen() : ui::TForm("dateiloeschen", "Dateil\xF6schung best\xE4tigen !") {}
