// Tags from file names.
#include "maintenance/spezialfunktionen_unit.h"

void Tspezialfunktionen::id3nachtragen_startClick() {}
void Tspezialfunktionen::dateinamezerlegen(const std::string&, std::string&, std::string&, std::string&,
                                           std::string&, std::string&) {}
