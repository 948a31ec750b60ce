#include "app/albenexplorer_unit.h"

TAlbenExplorer* AlbenExplorer = nullptr;

TAlbenExplorer::TAlbenExplorer() : ui::TForm("AlbenExplorer", "Albenexplorer") {
    setBorderless(true);
    resize(299, 297);
}

void TAlbenExplorer::anzeigen() { Show(); }
