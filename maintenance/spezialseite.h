#pragma once
// What the review and the deletion read of the special-functions window's
// page "Doppelte finden": the findings, the automatic mode and the
// preferred delete folders, and the window's close and journal view.
#include "ui/grid.h"

#include <string>
#include <vector>

namespace spezialseite {

ui::TStringGrid* funde();
bool automatik();
void automatikaus();
bool bevorzugt();
std::vector<std::string> loeschordner();
void loeschordnerhinzufuegen(const std::string& ordner);
void schliessen();
void betrachten();

} // namespace spezialseite
