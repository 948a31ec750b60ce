#include "maintenance/zusatzoptionen_unit.h"

TZusatzoptionen* Zusatzoptionen = nullptr;

TZusatzoptionen::TZusatzoptionen() : ui::TForm("Zusatzoptionen", "Doppelte Suchen - Konfig") {}
