#include "mp3info/tageditor_unit.h"

TTageditor* Tageditor = nullptr;

TTageditor::TTageditor() : ui::TForm("Tageditor", "MP3 Info - ID3v1-, ID3v2-TAG-Editor") {}
