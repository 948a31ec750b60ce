#include "maintenance/loeschpfad_unit.h"

Tloeschpfad* loeschpfad = nullptr;

Tloeschpfad::Tloeschpfad() : ui::TForm("loeschpfad", "L\xF6schverzeichniss w\xE4len") {}
