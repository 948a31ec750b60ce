#include "app/subdirectory_unit.h"

Tsubdirectory* subdirectory = nullptr;

Tsubdirectory::Tsubdirectory() : ui::TForm("subdirectory", "Verzeichnisse und Dateien werden ermittelt") {}
