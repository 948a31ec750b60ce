#include "maintenance/spezialfunktionen_unit.h"

Tspezialfunktionen* spezialfunktionen = nullptr;

Tspezialfunktionen::Tspezialfunktionen() : ui::TForm("spezialfunktionen", "Sonbrix's Spezialfunktionen") {}
