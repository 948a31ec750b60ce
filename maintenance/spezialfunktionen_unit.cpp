#include "maintenance/spezialfunktionen_unit.h"

Tspezialfunktionen* spezialfunktionen = nullptr;

Tspezialfunktionen::Tspezialfunktionen() : ui::TForm("spezialfunktionen", "Sonbrix's Spezialfunktionen") {
    StringGrid1->createView(this);
    StringGrid1->setBounds(8, 8, 420, 120);
    StringGrid1->setColWidth(0, 400);
    Dateicountlabel = std::make_unique<ui::TLabel>(this);
    Dateicountlabel->setBounds(8, 134, 420, 18);
}
