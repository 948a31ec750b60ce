#include "app/statusframe_unit.h"

Tstatusframe* statusframe = nullptr;

Tstatusframe::Tstatusframe() : ui::TForm("statusframe", "Lese MP3's - Bitte warten") {}
