#include "app/sonbrixkonfig_unit.h"

Tsonbrixkonfig* sonbrixkonfig = nullptr;

Tsonbrixkonfig::Tsonbrixkonfig() : ui::TForm("sonbrixkonfig", "Sonbrix Konfigurationen") {}
