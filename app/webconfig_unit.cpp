#include "app/webconfig_unit.h"

Twebconfig* webconfig = nullptr;

Twebconfig::Twebconfig() : ui::TForm("webconfig", "Einstellungen (Web-MP3-Index)") {}
