// Sorting files into folders by a tag or by a file-name prefix.
#include "maintenance/spezialfunktionen_unit.h"

void Tspezialfunktionen::nachalbensortieren_startClick() {}
void Tspezialfunktionen::nachdateinamenvergleichen_startClick() {}
void Tspezialfunktionen::liste_loeschen() {}
void Tspezialfunktionen::liste_merken(const std::string&, const std::string&, const std::string&) {}
bool Tspezialfunktionen::liste_pruefen(const std::string&) { return false; }
void Tspezialfunktionen::liste_verschieben(const std::string&) {}
std::string Tspezialfunktionen::str2verzeichnis(std::string_view) { return {}; }
