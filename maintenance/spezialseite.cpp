/*
 * Thin accessors over the global special-functions window for the review code. Each one first
 * checks that the window pointer is set. Without the window, a query answers a neutral value (a
 * null grid, false or an empty list) and an action does nothing, so callers never need to test
 * whether the window exists.
 */
#include "maintenance/spezialseite.h"

#include "maintenance/spezialfunktionen_unit.h"

namespace spezialseite {

ui::TStringGrid* funde() { return spezialfunktionen ? spezialfunktionen->StringGrid3.get() : nullptr; }

bool automatik() { return spezialfunktionen && spezialfunktionen->Automatik->checked(); }

void automatikaus() {
    if (spezialfunktionen) spezialfunktionen->Automatik->setChecked(false);
}

bool bevorzugt() { return spezialfunktionen && spezialfunktionen->loeschlaufw->checked(); }

std::vector<std::string> loeschordner() {
    return spezialfunktionen ? spezialfunktionen->loeschlaufwerke->lines() : std::vector<std::string>{};
}

void loeschordnerhinzufuegen(const std::string& ordner) {
    if (spezialfunktionen) spezialfunktionen->loeschlaufwerke->add(ordner);
}

void schliessen() {
    if (spezialfunktionen && spezialfunktionen->isVisible()) spezialfunktionen->Close();
}

void betrachten() {
    if (spezialfunktionen) spezialfunktionen->Betrachten->click();
}

} // namespace spezialseite
