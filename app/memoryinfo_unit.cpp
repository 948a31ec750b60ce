#include "app/memoryinfo_unit.h"

Tmemoryinfo* memoryinfo = nullptr;

Tmemoryinfo::Tmemoryinfo() : ui::TForm("memoryinfo", "dyn. memory info") {}
