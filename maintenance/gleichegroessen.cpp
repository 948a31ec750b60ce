// The equal-size search.
#include "maintenance/spezialfunktionen_unit.h"

void Tspezialfunktionen::dateigroessenvergleichen_startClick() {}
