#include "maintenance/doppeltesmp3_unit.h"

Tdoppeltesmp3* doppeltesmp3 = nullptr;

Tdoppeltesmp3::Tdoppeltesmp3() : ui::TForm("doppeltesmp3", "MP3 ist warscheinlich doppelt vorhanden") {}
