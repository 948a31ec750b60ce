#include "app/verzeichniswahl_unit.h"

Tverzeichniswahl* verzeichniswahl = nullptr;

Tverzeichniswahl::Tverzeichniswahl() : ui::TForm("verzeichniswahl", "Bitte Verzeichniss ausw\xE4hlen") {}
