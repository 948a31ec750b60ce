#include "app/exportliste_unit.h"

Texportliste* exportliste = nullptr;

Texportliste::Texportliste() : ui::TForm("exportliste", "Liste exportieren") {}
