#include "maintenance/spezialseite.h"

#include "maintenance/spezialfunktionen_unit.h"

namespace spezialseite {

namespace {
bool automatik_ = false;
bool bevorzugt_ = false;
std::vector<std::string> ordner_;
} // namespace

ui::TStringGrid* funde() { return spezialfunktionen ? spezialfunktionen->StringGrid3.get() : nullptr; }
bool automatik() { return automatik_; }
void automatikaus() { automatik_ = false; }
bool bevorzugt() { return bevorzugt_; }
std::vector<std::string> loeschordner() { return ordner_; }
void loeschordnerhinzufuegen(const std::string& ordner) { ordner_.push_back(ordner); }
void schliessen() {
    if (spezialfunktionen) spezialfunktionen->Close();
}
void betrachten() {}

} // namespace spezialseite
