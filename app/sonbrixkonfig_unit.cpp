#include "app/sonbrixkonfig_unit.h"

Tsonbrixkonfig* sonbrixkonfig = nullptr;

Tsonbrixkonfig::Tsonbrixkonfig() : ui::TForm("sonbrixkonfig", "Sonbrix Konfigurationen") {
    remotestatus = std::make_unique<ui::TLabel>(this, "nicht aktiv");
}
