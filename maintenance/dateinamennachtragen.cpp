// File names from tags.
#include "maintenance/spezialfunktionen_unit.h"

void Tspezialfunktionen::dateinamennachtragen_startClick() {}
